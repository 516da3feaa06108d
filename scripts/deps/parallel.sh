# Sourced by the cross builds' library scripts: steps run in the background,
# by process id; the first to fail stops the others, and the script fails.
#   spawn WHAT COMMAND...   starts COMMAND in the background
#   wait_all NOTE           waits for them all; on a failure says
#                           "<script>: WHAT failed; NOTE" and exits 1
declare -A running=()
spawn() {
  local what="$1"
  shift
  "$@" &
  running[$!]="$what"
}
kill_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
wait_all() {
  local pid
  while [ ${#running[@]} -gt 0 ]; do
    if wait -n -p pid "${!running[@]}"; then
      unset "running[$pid]"
    else
      echo "$(basename "$0" .sh): ${running[$pid]} failed; $1" >&2
      unset "running[$pid]"
      for pid in "${!running[@]}"; do kill_tree "$pid"; done
      wait
      exit 1
    fi
  done
}
