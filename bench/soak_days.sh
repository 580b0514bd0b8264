#!/usr/bin/env bash
# The long run: `--autoplay days N` headless on a store the tutorial leaves (the tutorial is
# played first), then the peak resident memory at the last day against the tenth.
#   bench/soak_days.sh path/to/sortyard [DAYS] [--keep-log FILE]     (DAYS defaults to 100)
# Goal: the peak at day DAYS is within 2 MB of the peak at day 10. Prints the wall time of the
# days and the memory of every tenth day; exits 1 when the goal is missed or the run fails.
set -uo pipefail
bin=${1:?path to sortyard}
days=${2:-100}
keep=
[[ ${3:-} == --keep-log ]] && keep=${4:?--keep-log FILE}
assets=$(cd "$(dirname "$0")/.." && pwd)/assets
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
goal_kb=$((2 * 1024))

if ! "$bin" --headless --autoplay tutorial --data-dir "$dir/data" --assets "$assets" > "$dir/tutorial.log" 2>&1; then
  echo "the tutorial failed" >&2
  tail -n 20 "$dir/tutorial.log" >&2
  exit 1
fi
t0=${EPOCHREALTIME/[.,]/}
"$bin" --headless --autoplay days "$days" --data-dir "$dir/data" --assets "$assets" > "$dir/days.log" 2>&1
rc=$?
t1=${EPOCHREALTIME/[.,]/}
[[ -n $keep ]] && cp "$dir/days.log" "$keep"
if [[ $rc -ne 0 ]]; then
  echo "days $days exited with $rc" >&2
  grep -E "\[E\]|\[W\]|failed" "$dir/days.log" | tail -n 20 >&2
  exit 1
fi
# "days: day D: memory R kB, peak P kB", one a day in order
mapfile -t peaks < <(sed -n 's/.*days: day [0-9]*: memory \([0-9]*\) kB, peak \([0-9]*\) kB.*/\1 \2/p' "$dir/days.log")
if [[ ${#peaks[@]} -ne $days ]]; then
  echo "${#peaks[@]} memory lines for $days days" >&2
  exit 1
fi
awk -v w="$(( (t1 - t0) / 1000 ))" -v d="$days" 'BEGIN {printf "days %d: %.1f s wall\n", d, w / 1000}'
for ((i = 0; i < days; ++i)); do
  if (( (i + 1) % 10 == 0 || i == 0 )); then
    read -r now peak <<< "${peaks[$i]}"
    printf "day %3d: resident %6d kB, peak %6d kB\n" $((i + 1)) "$now" "$peak"
  fi
done
(( days >= 10 )) || exit 0
read -r _ tenth <<< "${peaks[9]}"
read -r _ last <<< "${peaks[$((days - 1))]}"
grow=$((last - tenth))
ok=$([[ $grow -le $goal_kb ]] && echo ok || echo MISSED)
echo "peak growth from day 10 to day $days: $grow kB   goal <= $goal_kb kB: $ok"
[[ $ok == ok ]]
