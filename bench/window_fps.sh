#!/usr/bin/env bash
# Frames per second and peak memory of the Gameplay scene in a 1280x720 window under Xvfb
# (Mesa's llvmpipe), for one build or two side by side in the same run (runs interleaved, so
# both see the same machine load). Frame rate = (LONG - SHORT) frames / (time of a LONG-frame
# run - time of a SHORT-frame run), which leaves start-up and scene load out. Peak memory is
# the LONG run's. CPU ms per frame (all threads, the rasteriser's included, the same frame
# difference) is the figure to compare on a shared machine: it hardly moves with the load the
# wall clock suffers from. Goals: >= 30 fps, <= 150 MB. SIZE=WxH changes the Xvfb screen.
# Usage: bench/window_fps.sh NEW_SORTYARD [OLD_SORTYARD] [runs=5] [spawns="warehouse site:1"]
set -euo pipefail
new=${1:?path to sortyard}
old=${2:-}
runs=${3:-5}
spawns=${4:-"warehouse site:1"}
size=${SIZE:-1280x720}
short=${SHORT:-120}
long=${LONG:-420}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# One timed run: prints "seconds peak_kb cpu_seconds".
run() {
  local bin=$1 spawn=$2 frames=$3
  rm -rf "$dir/data"
  local t0 t1
  t0=$(date +%s.%N)
  xvfb-run -a -s "-screen 0 ${size}x24" /usr/bin/time -f "%M %U %S" -o "$dir/rss" \
    "$bin" --scene Gameplay --spawn "$spawn" --no-vsync --frames "$frames" --data-dir "$dir/data" \
    --log-level warning >/dev/null 2>&1
  t1=$(date +%s.%N)
  local kb user sys
  read -r kb user sys < <(tail -n 1 "$dir/rss")
  echo "$(echo "$t1 - $t0" | bc -l) $kb $(echo "$user + $sys" | bc -l)"
}

stats() {  # median min max of the numbers on stdin
  sort -g | awk '{v[NR]=$1} END {m = (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2;
                 printf "%.1f (min %.1f, max %.1f)", m, v[1], v[NR]}'
}

bins=("new:$new")
[ -n "$old" ] && bins+=("old:$old")
for spawn in $spawns; do
  for r in $(seq "$runs"); do
    for entry in "${bins[@]}"; do
      name=${entry%%:*} bin=${entry#*:}
      read -r tShort _ cShort < <(run "$bin" "$spawn" "$short")
      read -r tLong kb cLong < <(run "$bin" "$spawn" "$long")
      echo "($long - $short) / ($tLong - $tShort)" | bc -l >>"$dir/fps.$name.${spawn/:/-}"
      echo "($cLong - $cShort) * 1000 / ($long - $short)" | bc -l >>"$dir/cpu.$name.${spawn/:/-}"
      echo "$kb / 1024" | bc -l >>"$dir/mb.$name.${spawn/:/-}"
    done
  done
  for entry in "${bins[@]}"; do
    name=${entry%%:*}
    key="$name.${spawn/:/-}"
    echo "$name $spawn $size: fps $(stats <"$dir/fps.$key")  CPU ms/frame $(stats <"$dir/cpu.$key")  peak MB $(stats <"$dir/mb.$key")"
  done
done
