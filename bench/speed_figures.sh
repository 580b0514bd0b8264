#!/usr/bin/env bash
# The game's speed figures, measured as a player's machine sees them: whole processes,
# started cold, each figure run RUNS times. Given a second binary (say, main's), the two take
# turns run by run in the same session, so a ratio between them is not spoilt by the machine's
# load changing in between.
#
#   bench/speed_figures.sh NEW [OLD] [RUNS]      (RUNS defaults to 5)
#   FIGURES="firstframe splash" bench/speed_figures.sh ...   (only those figures)
#
# Figures (median, min and max of RUNS; "x" is game time over wall time):
#   gameplay60   --headless --scene Gameplay --seconds 60           goal >= 1000x
#   firsttrip    --headless --autoplay first-trip                   goal >= 500x
#   firstframe   --headless --scene Gameplay --frames 1 (start to the first frame, exit)  goal <= 30 ms
#   firststep    the same, timed from process start to the debug line "headless: first frame
#                done" (the quit after it left out; binaries without the line are skipped)  goal <= 30 ms
#   restart      the same on a data directory an earlier run left (a player's later starts:
#                the store there, the navmesh cache made)                     goal <= 30 ms
#   splash       a window under Xvfb: process start to the "window: first frame presented"
#                line (binaries that do not print it are skipped)              goal <= 200 ms
# Exits 1 when NEW misses a goal.
source "$(dirname "$0")/lib.sh"
bench_args "speed_figures.sh NEW [OLD] [RUNS]" 5 "$@"

# One whole run; prints its wall time in microseconds.
run_once() {
  local dir="$work/data.$RANDOM$RANDOM"
  local t0 t1
  t0=$(now)
  "$@" --data-dir "$dir" --assets "$assets" --log-level warning > "$work/out" 2>&1
  local rc=$?
  t1=$(now)
  rm -rf "$dir"
  if [[ $rc -ne 0 ]]; then
    echo "run failed ($rc): $*" >&2
    cat "$work/out" >&2
    return 1
  fi
  echo $((t1 - t0))
}

# The same on a data directory of the binary's own that an earlier run left.
run_again() {
  local dir="$work/again${1//\//_}" t0 t1
  [[ -d $dir ]] || "$@" --data-dir "$dir" --assets "$assets" --log-level warning > /dev/null 2>&1
  t0=$(now)
  "$@" --data-dir "$dir" --assets "$assets" --log-level warning > "$work/out" 2>&1
  local rc=$?
  t1=$(now)
  if [[ $rc -ne 0 ]]; then
    echo "run failed ($rc): $*" >&2
    cat "$work/out" >&2
    return 1
  fi
  echo $((t1 - t0))
}

# Process start to the end of the first headless frame (its debug line), in microseconds, with
# a fresh data directory; the process then quits on its own.
firststep_once() {
  local bin=$1 dir="$work/step.$RANDOM$RANDOM" fifo="$work/stepfifo" t0 t="" line pid
  rm -f "$fifo"
  mkfifo "$fifo"
  t0=$(now)
  "$bin" --headless --scene Gameplay --frames 1 --data-dir "$dir" --assets "$assets" --log-level debug > "$fifo" 2>&1 &
  pid=$!
  while IFS= read -r -t 20 line; do
    if [[ -z $t && $line == *"headless: first frame done"* ]]; then t=$(($(now) - t0)); fi
  done < "$fifo"
  wait "$pid" 2>/dev/null
  rm -rf "$dir"
  [[ -n $t ]] || return 1
  echo "$t"
}

# Process start to the first presented window frame, in microseconds.
splash_once() {
  local first scene
  read -r first scene < <(window_start_once "$1") && echo "$first"
}

# median min max of the numbers on stdin
stats() { sort -n | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; print m, v[1], v[NR]}'; }

declare -A result
# Runs one figure RUNS times for every binary, the binaries taking turns run by run, so that
# a change in the machine's load falls on both alike. `$1` names the figure; the rest is the
# command, with BIN standing for the binary.
measure() {
  local name=$1 i b t arg
  shift
  for b in "${bins[@]}"; do : > "$work/times.$b"; done
  for ((i = 0; i < runs; ++i)); do
    for b in "${bins[@]}"; do
      local cmd=()
      for arg in "$@"; do [[ $arg == BIN ]] && cmd+=("${path[$b]}") || cmd+=("$arg"); done
      t=$("${cmd[@]}") || return 1
      echo "$t" >> "$work/times.$b"
    done
  done
  for b in "${bins[@]}"; do result[$name.$b]=$(stats < "$work/times.$b"); done
}

bins=(new)
[[ -n $old ]] && bins+=(old)
declare -A path=([new]=$new [old]=$old)

start_xvfb

frames_of_firsttrip() {  # the game time of the scripted trip, from its last line
  "$1" --headless --autoplay first-trip --data-dir "$work/ft" --assets "$assets" 2>&1 |
    sed -n 's/.*autoplay: ended at frame \([0-9]*\).*/\1/p' | tail -n 1
}

figures=" ${FIGURES:-gameplay60 firsttrip firstframe firststep restart splash} "
wanted() { [[ $figures == *" $1 "* ]]; }
if wanted gameplay60; then measure gameplay60 run_once BIN --headless --scene Gameplay --seconds 60 || exit 1; fi
if wanted firsttrip; then
  measure firsttrip run_once BIN --headless --autoplay first-trip || exit 1
  trip_frames=$(frames_of_firsttrip "$new")
fi
if wanted firstframe; then measure firstframe run_once BIN --headless --scene Gameplay --frames 1 || exit 1; fi
if wanted firststep; then
  all_bins=("${bins[@]}")
  bins=()
  for b in "${all_bins[@]}"; do grep -q "headless: first frame done" "${path[$b]}" && bins+=("$b"); done
  ((${#bins[@]})) && { measure firststep firststep_once BIN || exit 1; }
  bins=("${all_bins[@]}")
fi
if wanted restart; then measure restart run_again BIN --headless --scene Gameplay --frames 1 || exit 1; fi
if [[ -n $display ]] && wanted splash; then
  measure splash splash_once BIN || echo "no \"first frame presented\" line; splash skipped" >&2
fi

missed=0
report() {  # figure kind(x|ms) goal-op goal game-seconds
  local fig=$1 kind=$2 op=$3 goal=$4 game=${5:-0} b med min max line
  for b in "${bins[@]}"; do
    [[ -n ${result[$fig.$b]:-} ]] || continue
    read -r med min max <<< "${result[$fig.$b]}"
    if [[ $kind == x ]]; then
      # slower run = smaller ratio: min ratio comes from the max time
      line=$(awk -v g="$game" -v a="$med" -v lo="$max" -v hi="$min" \
        'BEGIN {printf "%7.0fx  (min %.0fx, max %.0fx)", g*1e6/a, g*1e6/lo, g*1e6/hi}')
      value=$(awk -v g="$game" -v a="$med" 'BEGIN {printf "%.3f", g*1e6/a}')
    else
      line=$(awk -v a="$med" -v lo="$min" -v hi="$max" 'BEGIN {printf "%7.1f ms (min %.1f, max %.1f)", a/1e3, lo/1e3, hi/1e3}')
      value=$(awk -v a="$med" 'BEGIN {printf "%.3f", a/1e3}')
    fi
    ok=$(awk -v v="$value" -v g="$goal" -v op="$op" 'BEGIN {print (op == ">=" ? v >= g : v <= g) ? "ok" : "MISSED"}')
    [[ $b == new && $ok == MISSED ]] && missed=1
    printf "%-11s %-3s %s   goal %s %s: %s\n" "$fig" "$b" "$line" "$op" "$goal" "$([[ $b == new ]] && echo "$ok" || echo -)"
  done
  if [[ -n $old && -n ${result[$fig.new]:-} && -n ${result[$fig.old]:-} ]]; then
    awk -v n="${result[$fig.new]%% *}" -v o="${result[$fig.old]%% *}" -v f="$fig" \
      'BEGIN {printf "%-11s new is %.1f times as fast as old (medians, same session)\n", f, o/n}'
  fi
}
echo "runs per figure: $runs; first-trip game time: ${trip_frames:-?} frames"
report gameplay60 x ">=" 1000 60
report firsttrip x ">=" 500 "$(awk -v f="${trip_frames:-0}" 'BEGIN {print f/60}')"
report firstframe ms "<=" 30
report firststep ms "<=" 30
report restart ms "<=" 30
report splash ms "<=" 200
exit $missed
