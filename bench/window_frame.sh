#!/usr/bin/env bash
# Where a windowed Gameplay frame's time goes, at 1280x720 under Xvfb (Mesa's llvmpipe), from
# the "window: frames N; ..." line a run prints at debug level when it ends (start-up frames
# left out): the main thread's game logic (the engine frame minus the renderer), the main
# thread's rendering (our submission plus the GL driver's work on that thread), the wall time
# per frame and the CPU of every thread. Each figure is a median over RUNS runs (default 5) of
# each run's p50 and p99, with min and max. Given a second binary, runs alternate between the
# two (builds that print no such line are skipped). Goal: game logic p99 <= 4 ms.
#   bench/window_frame.sh NEW [OLD] [RUNS] [spawns="warehouse site:1"]
source "$(dirname "$0")/lib.sh"
bench_args "window_frame.sh NEW [OLD] [RUNS] [SPAWNS]" 5 "$@"
spawns=${4:-"warehouse site:1"}
frames=${FRAMES:-300}

# One run; prints the stats line's numbers: logic p50 p99, rendering p50 p99, wall p50 p99, cpu p50.
run_once() {
  local bin=$1 spawn=$2 line
  rm -rf "$work/data"
  line=$(xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --scene Gameplay --spawn "$spawn" --no-vsync \
           --frames "$frames" --data-dir "$work/data" --assets "$assets" --log-level debug 2>&1 |
         grep "window: frames ")
  [[ -n $line ]] || return 1
  sed -E 's/.*wall ms p50 ([0-9.]+) p99 ([0-9.]+); game logic ms p50 ([0-9.]+) p99 ([0-9.]+); rendering ms p50 ([0-9.]+) p99 ([0-9.]+); all threads CPU ms p50 ([0-9.]+).*/\3 \4 \5 \6 \1 \2 \7/' <<< "$line"
}

stats() {  # median min max of the numbers on stdin
  sort -g | awk '{v[NR]=$1} END {if (!NR) {print "-"; exit} m = NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2;
                 printf "%.2f (min %.2f, max %.2f)", m, v[1], v[NR]}'
}

bins=("new:$new")
[[ -n $old ]] && bins+=("old:$old")
names=(logic50 logic99 render50 render99 wall50 wall99 cpu50)
status=0
for spawn in $spawns; do
  key=${spawn/:/-}
  for ((i = 0; i < runs; ++i)); do
    for entry in "${bins[@]}"; do
      name=${entry%%:*} bin=${entry#*:}
      if read -r -a v < <(run_once "$bin" "$spawn"); then
        for k in "${!names[@]}"; do echo "${v[$k]}" >> "$work/${names[$k]}.$name.$key"; done
      fi
    done
  done
  for entry in "${bins[@]}"; do
    name=${entry%%:*}
    if [[ ! -s $work/logic99.$name.$key ]]; then
      echo "$name $spawn: no frame statistics (a build without them)"
      continue
    fi
    echo "$name $spawn: game logic ms p50 $(stats < "$work/logic50.$name.$key") p99 $(stats < "$work/logic99.$name.$key")"
    echo "$name $spawn: rendering (main thread) ms p50 $(stats < "$work/render50.$name.$key") p99 $(stats < "$work/render99.$name.$key")"
    echo "$name $spawn: wall ms p50 $(stats < "$work/wall50.$name.$key") p99 $(stats < "$work/wall99.$name.$key"); all threads CPU ms p50 $(stats < "$work/cpu50.$name.$key")"
    if [[ $name == new ]] && awk -v m="$(sort -g "$work/logic99.new.$key" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')" 'BEGIN {exit !(m > 4)}'; then
      echo "new $spawn: game logic p99 over the 4 ms goal"
      status=1
    fi
  done
done
exit $status
