#!/usr/bin/env bash
# Cold start of a window under Xvfb: process start to the first presented frame (the
# "window: first frame presented" line; in a build that opens the window first, that is the
# splash's boot frame) and to the first frame the splash scene itself draws ("window: first
# scene frame presented"; builds without that line have only the first). Each run is a fresh
# process with a fresh data directory; one Xvfb serves every run, so its own start is not
# counted. Given a second binary, the runs alternate between the two so both see the same
# machine load. Median, min and max of RUNS (default 10) in ms. Goal: first frame <= 200 ms.
#   bench/window_start.sh NEW [OLD] [RUNS]
source "$(dirname "$0")/lib.sh"
bench_args "window_start.sh NEW [OLD] [RUNS]" 10 "$@"
start_xvfb || { echo "no free display for Xvfb" >&2; exit 1; }

stats() {  # median min max (ms) of the microsecond figures on stdin
  sort -n | awk '{v[NR]=$1/1000} END {if (!NR) {print "-"; exit} m = NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2;
                 printf "%.0f ms (min %.0f, max %.0f)", m, v[1], v[NR]}'
}

bins=("new:$new")
[[ -n $old ]] && bins+=("old:$old")
for ((i = 0; i < runs; ++i)); do
  for entry in "${bins[@]}"; do
    name=${entry%%:*} bin=${entry#*:}
    if read -r first scene < <(window_start_once "$bin"); then
      echo "$first" >> "$work/first.$name"
      [[ $scene != - ]] && echo "$scene" >> "$work/scene.$name"
    else
      echo "$name: no \"first frame presented\" line" >&2
    fi
  done
done
status=0
for entry in "${bins[@]}"; do
  name=${entry%%:*}
  touch "$work/first.$name" "$work/scene.$name"
  echo "$name: first frame $(stats < "$work/first.$name"); first splash scene frame $(stats < "$work/scene.$name")"
done
median_new=$(sort -n "$work/first.new" | awk '{v[NR]=$1} END {print NR ? (NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2) : 1e12}')
if awk -v m="$median_new" 'BEGIN {exit !(m > 200000)}'; then
  echo "new: first frame over the 200 ms goal"
  status=1
fi
exit $status
