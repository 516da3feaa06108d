# Sourced: the environment Debian's emscripten needs here.
#  - a writable cache (a copy of the packaged one, per emscripten version);
#  - its JavaScript optimizer needs Debian's node-acorn, which a Node.js that
#    isn't Debian's finds only through NODE_PATH;
#  - Debian's Python for its Python scripts (a python3 found first in PATH,
#    a version manager's shim say, can cost a second a run).
_tm_cache="${TM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidemarrow-deps}"
_tm_emver="$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo unknown)"
export EM_CACHE="$_tm_cache/emcache-${_tm_emver//[^A-Za-z0-9.+-]/_}"
if [ ! -f "$EM_CACHE/.copied" ]; then
  rm -rf "$EM_CACHE.tmp"
  mkdir -p "$(dirname "$EM_CACHE")"
  cp -a /usr/share/emscripten/cache "$EM_CACHE.tmp"
  rm -rf "$EM_CACHE"
  mv "$EM_CACHE.tmp" "$EM_CACHE"
  touch "$EM_CACHE/.copied"
fi
[ -n "${EMSDK_PYTHON:-}" ] || [ ! -x /usr/bin/python3 ] || export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
unset _tm_cache _tm_emver
