# Sourced by the bench scripts that compare a build with another in the same session:
#   source "$(dirname "$0")/lib.sh"
#   bench_args "NAME.sh NEW [OLD] [RUNS]" DEFAULT_RUNS "$@"   # sets new, old, runs
# Gives them `assets`, a scratch directory `work` removed on exit (with the Xvfb that
# `start_xvfb` started, if any), `now`, a microsecond clock, and `window_start_once`, one timed
# cold start in a window.
set -uo pipefail

assets=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/assets
work=$(mktemp -d)
xvfb_pid=
display=
bench_cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap bench_cleanup EXIT

now() { echo "${EPOCHREALTIME/[.,]/}"; }  # microseconds, no fork

bench_args() {
  local usage=$1 default_runs=$2
  shift 2
  new=${1:?usage: $usage}
  old=${2:-}
  runs=${3:-$default_runs}
}

# An Xvfb of the script's own on the first free display from :90, its socket up before this
# returns; sets `display`. Fails when there is no Xvfb or no free display.
start_xvfb() {
  command -v Xvfb > /dev/null || return 1
  local n
  for n in $(seq 90 120); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    display=":$n"
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
    return 0
  done
  return 1
}

# One cold start of BIN in a window on the script's Xvfb (start_xvfb first), with a fresh data
# directory; prints the microseconds from process start to the first presented frame and to the
# first frame the splash scene draws: "first_us scene_us" (scene_us is "-" when the binary has
# no such line). Fails when no frame is presented within 20 s.
window_start_once() {
  local bin=$1 dir="$work/data.$RANDOM$RANDOM" fifo="$work/fifo" t0 first="" scene="" line pid
  rm -f "$fifo"
  mkfifo "$fifo"
  t0=$(now)
  DISPLAY=$display "$bin" --data-dir "$dir" --assets "$assets" --log-level debug > "$fifo" 2>&1 &
  pid=$!
  while IFS= read -r -t 20 line; do
    if [[ -z $first && $line == *"window: first frame presented"* ]]; then
      first=$(($(now) - t0))
    fi
    if [[ $line == *"window: first scene frame presented"* ]]; then
      scene=$(($(now) - t0))
      break
    fi
    # A build without the scene line: its first frame is the scene's.
    if [[ -n $first && $line == *"window: first frame presented ("*"after the window was asked for)"* ]]; then
      scene=$first
      break
    fi
  done < "$fifo"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -rf "$dir"
  [[ -n $first ]] || return 1
  echo "$first ${scene:--}"
}
