#!/usr/bin/env bash
# Peak resident memory of Gameplay, headless and (when Xvfb is there) in a 1280x720 window,
# each against its goal. Exits 1 when a measured figure is over its goal.
#   bench/peak_rss.sh path/to/sortyard [frames] [--headless-only]
# Goals: headless <= 40 MB, window <= 150 MB.
set -uo pipefail
bin=${1:?path to sortyard}
frames=${2:-600}
only_headless=${3:-}
assets=$(cd "$(dirname "$0")/.." && pwd)/assets
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
headless_goal_kb=$((40 * 1024))
window_goal_kb=$((150 * 1024))
status=0

# kind goal_kb wrapper... -- sortyard options...
measure() {
  local kind=$1 goal=$2
  shift 2
  local wrapper=()
  while [[ $1 != -- ]]; do
    wrapper+=("$1")
    shift
  done
  shift
  rm -rf "$dir/data"
  if ! "${wrapper[@]}" /usr/bin/time -f "%M" -o "$dir/rss" "$bin" "$@" --scene Gameplay --frames "$frames" --data-dir "$dir/data" \
      --assets "$assets" --log-level warning > "$dir/out" 2>&1; then
    echo "$kind: the run failed" >&2
    cat "$dir/out" >&2
    status=1
    return
  fi
  local kb
  kb=$(tail -n 1 "$dir/rss")
  local verdict=ok
  if ((kb > goal)); then
    verdict=OVER
    status=1
  fi
  echo "peak_rss_kb=$kb kind=$kind frames=$frames goal_kb=$goal $verdict"
}

measure headless "$headless_goal_kb" env -- --headless
if [[ $only_headless != --headless-only ]]; then
  if command -v xvfb-run > /dev/null; then
    measure window "$window_goal_kb" xvfb-run -a -s "-screen 0 1280x720x24" -- --no-vsync
  else
    echo "window: skipped (no xvfb-run)"
  fi
fi
exit $status
