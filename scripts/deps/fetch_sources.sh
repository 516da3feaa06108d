#!/usr/bin/env bash
# Fetches and unpacks Debian source packages for the cross builds (Windows,
# web), through a private apt state: the system's apt configuration is read,
# never changed. The deb-src entries are the system's own deb entries.
#
#   scripts/deps/fetch_sources.sh PACKAGE...
#
# Prints, one per line, "PACKAGE VERSION DIR" for each package, DIR being the
# unpacked source tree under the cache. Sources already unpacked are reused.
# Cache: $TM_DEPS_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/tidemarrow-deps.
set -euo pipefail

cache="${TM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidemarrow-deps}"
state="$cache/apt"
mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/etc/sources.list.d" "$cache/src"
# One fetch at a time per cache: two builds started together (the Windows and
# the web one, or two checkouts) share the apt state and the unpacked trees.
exec 9>"$state/.lock"
flock 9

# deb-src entries from the system's enabled deb entries.
list="$state/etc/sources.list.d/tidemarrow-src.sources"
: >"$list.new"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  sed -e 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$f" >>"$list.new"
  echo >>"$list.new"
done
plain="$state/etc/sources.list"
: >"$plain"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' /etc/apt/sources.list >>"$plain"
fi
mv "$list.new" "$list"

apt_opts=(-o "Dir::State=$state" -o "Dir::State::Lists=$state/lists"
  -o "Dir::State::status=/var/lib/dpkg/status"
  -o "Dir::Cache=$state" -o "Dir::Cache::archives=$state/archives"
  -o "Dir::Etc::SourceList=$plain" -o "Dir::Etc::SourceParts=$state/etc/sources.list.d"
  -o "APT::Get::Only-Source=true" -o "Debug::NoLocking=true" -o "APT::Sandbox::User=root" -q)

# The lists are fetched once a day at most.
stamp="$state/lists/.updated"
if [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mmin +1440 2>/dev/null)" ]; then
  apt-get "${apt_opts[@]}" update >&2
  touch "$stamp"
fi

# Newest version first; a version the archive no longer serves (a security
# update's pool, say) falls back to the next.
for pkg in "$@"; do
  versions="$(apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null |
    sed -n 's/^Version: //p' | sort -Vru)"
  [ -n "$versions" ] || { echo "fetch_sources: no source package $pkg" >&2; exit 1; }
  found=""
  for version in $versions; do
    dir="$cache/src/${pkg}_${version#*:}"
    if [ -f "$dir/.unpacked" ]; then found="$dir"; break; fi
    rm -rf "$dir" "$dir.work"
    mkdir -p "$dir.work"
    if (cd "$dir.work" && apt-get "${apt_opts[@]}" source "$pkg=$version" >"$dir.work.log" 2>&1); then
      tree="$(find "$dir.work" -mindepth 1 -maxdepth 1 -type d | head -1)"
      if [ -n "$tree" ]; then
        mv "$tree" "$dir"
        touch "$dir/.unpacked"
        found="$dir"
      fi
    fi
    rm -rf "$dir.work" "$dir.work.log"
    [ -n "$found" ] && break
    echo "fetch_sources: $pkg $version could not be fetched; trying an older one" >&2
  done
  [ -n "$found" ] || { echo "fetch_sources: no version of $pkg could be fetched" >&2; exit 1; }
  echo "$pkg $version $found"
done
