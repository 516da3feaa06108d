#!/usr/bin/env bash
# make deb-check: the Debian package as a player gets it. Builds it (make deb),
# has lintian find no error and no warning, installs it with apt-get, runs
# `tidemarrow --version --verbose` from /, plays every scripted game of demos/
# with the installed game (from /, scores under a temporary XDG_DATA_HOME) and
# with the build tree's, expecting exit 0, the same trace as the build tree's
# and as the demo's expected one, and the same high-score table; then purges
# the package and finds none of its files left. Whatever happens, the machine
# is left as it was found: the package and anything its installation brought
# in are purged on the way out. A tidemarrow already installed is not touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
fail() { echo "deb-check: $*" >&2; exit 1; }
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }
# Every package dpkg holds any part of: installed, unpacked, half-configured,
# or only its settings left.
installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk 'substr($1, 2, 1) != "n" { print $2 }' | sort
}

out=${TM_DEB_DESTDIR:-build}
case "$out" in /*) ;; *) out=./$out ;; esac
TM_DEB_DESTDIR=$out scripts/deb/build.sh
version=$(dpkg-parsechangelog -SVersion)
deb="$out/tidemarrow_${version}_$(dpkg --print-architecture).deb"
game_build=$root/build-deb

# One check at a time on a machine, from the install to the purge: a second
# check (another clone's make check) waits here instead of finding the first
# one's package installed, or purging what the first one's install brought in.
lock=/run/lock/tidemarrow-deb-check.lock
[ -d /run/lock ] || lock=/tmp/tidemarrow-deb-check.lock
exec 7>>"$lock"
if ! flock -n 7; then
  echo "deb-check: waiting for another deb-check on this machine ($lock)"
  flock -w 3600 7 || fail "another deb-check held $lock for an hour"
fi

status=$(dpkg-query -W -f='${Status}' tidemarrow 2>/dev/null || true)
case "$status" in
  "" | *" not-installed") ;;
  *) fail "tidemarrow is already on this machine ($status); purge it first" ;;
esac

work=$(mktemp -d)
touched=0
cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  if [ $touched = 1 ]; then
    # Everything installed since the package went in, the package first.
    mapfile -t added < <(comm -13 "$work/before.txt" <(installed_packages))
    if [ ${#added[@]} -gt 0 ]; then
      echo "deb-check: purging ${added[*]}"
      apt purge -y -qq "${added[@]}" || rc=1
    fi
  fi
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "== lintian"
lintian -I --fail-on error,warning "$deb" | tee "$work/lintian.txt"
! grep -qE '^[EW]: ' "$work/lintian.txt" || fail "lintian reports errors or warnings"

echo "== install"
# The package's file list, and which of its folders the machine already has.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/\?$' | sort >"$work/files.txt"
while read -r path; do
  if [ -d "$path" ]; then echo "$path"; fi
done <"$work/files.txt" >"$work/dirs-before.txt"
installed_packages >"$work/before.txt"
touched=1
apt install -y -qq "$deb"
dpkg-query -L tidemarrow | grep -v '^/\.$' | sort >"$work/dpkg-files.txt"
cmp -s "$work/files.txt" "$work/dpkg-files.txt" || {
  diff "$work/files.txt" "$work/dpkg-files.txt" || true
  fail "dpkg lists other files than the package holds"
}

echo "== tidemarrow --version --verbose, from /"
fresh_home() {
  rm -rf "$work/home"
  mkdir "$work/home"
}
player() { env HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" "$@"; }
fresh_home
(cd / && player PATH="$PATH:/usr/games" tidemarrow --version --verbose) | tee "$work/version.txt"
grep -qx "tidemarrow $version" "$work/version.txt" || fail "not version $version"
grep -qx "data folder: */usr/share/games/tidemarrow" "$work/version.txt" ||
  fail "the installed game does not find its data in /usr/share/games/tidemarrow"
grep -qx "high scores: *$work/home/data/tidemarrow/highscores.dat" "$work/version.txt" ||
  fail "the high scores are not kept under \$XDG_DATA_HOME"
grep -qx "Exec=/usr/games/tidemarrow" /usr/share/applications/tidemarrow.desktop ||
  fail "the desktop entry does not start /usr/games/tidemarrow"

echo "== scripted games: installed and build tree"
games=0
for script in demos/*.script; do
  name=$(basename "$script" .script)
  seed=$(sed -n 's/^# seed: *\([0-9][0-9]*\).*/\1/p' "$script" | head -n1)
  [ -n "$seed" ] || fail "$script has no '# seed: N' line"
  keys=(--headless --seed "$seed" --script "$root/$script")
  # The build tree's game, in a fresh folder holding its data.
  rm -rf "$work/run"
  mkdir "$work/run"
  for d in graphics sounds fonts; do ln -s "$game_build/$d" "$work/run/$d"; done
  (cd "$work/run" && "$game_build/tidemarrow" "${keys[@]}" --trace "$work/$name.build.jsonl") ||
    fail "$name: the build tree's game failed"
  # The installed game, from /, with a player's own empty folders.
  fresh_home
  (cd / && player /usr/games/tidemarrow "${keys[@]}" --trace "$work/$name.installed.jsonl") \
    >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name: the installed game failed"; }
  [ ! -s "$work/$name.log" ] || { cat "$work/$name.log"; fail "$name: the installed game complained"; }
  gzip -dc "demos/$name.expected.jsonl.gz" >"$work/$name.expected.jsonl"
  cmp "$work/$name.build.jsonl" "$work/$name.expected.jsonl" ||
    fail "$name: the build tree's trace is not the demo's expected trace"
  cmp "$work/$name.installed.jsonl" "$work/$name.build.jsonl" ||
    fail "$name: the installed game's trace differs from the build tree's"
  cmp "$work/home/data/tidemarrow/highscores.dat" "$work/run/highscores.dat" ||
    fail "$name: the installed game's high-score table differs from the build tree's"
  [ "$(ls -A "$work/home")" = data ] || fail "$name: unexpected files in the home folder: $(ls -A "$work/home")"
  echo "$name: $(wc -l <"$work/$name.installed.jsonl") passes, the same trace and scores"
  games=$((games + 1))
done
[ $games -gt 0 ] || fail "no scripted games in demos/"

echo "== purge"
apt purge -y -qq tidemarrow
status=$(dpkg-query -W -f='${Status}' tidemarrow 2>/dev/null || true)
case "$status" in
  "" | *" not-installed") ;;
  *) fail "tidemarrow is still known to dpkg after the purge ($status)" ;;
esac
left=()
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    grep -qxF "$path" "$work/dirs-before.txt" || left+=("$path")
  fi
done <"$work/files.txt"
[ ${#left[@]} -eq 0 ] || fail "left behind by the purge: ${left[*]}"
echo "deb-check: ok ($(wc -l <"$work/files.txt") files and folders, $games games)"
