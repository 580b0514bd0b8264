#!/usr/bin/env bash
# A headless frame at a client site under a deal's trash, once the pile has settled
# (BM_SiteFrameTrash/<items>/30 of bench_site_trash), RUNS times; given a second build's
# bench_site_trash (say, main's), the two take turns run by run in the same session.
#
#   bench/site_trash.sh NEW_BENCH [OLD_BENCH] [RUNS] [ITEMS]   (RUNS 5, ITEMS 1000)
#
# Prints the median, min and max frame time (µs) and how many bodies were asleep; exits 1
# when NEW misses the goal of 200 µs a frame with 1,000 items.
source "$(dirname "$0")/lib.sh"
bench_args "site_trash.sh NEW_BENCH [OLD_BENCH] [RUNS] [ITEMS]" 5 "$@"
items=${4:-1000}
goal_us=200
bins=(new)
[[ -n $old ]] && bins+=(old)
declare -A path=([new]=$new [old]=$old)

# One run: "<µs per frame> <bodies asleep>".
run_once() {
  "$1" --benchmark_filter="BM_SiteFrameTrash/$items/30\$" --benchmark_format=csv 2> /dev/null |
    awk -F, -v want="\"BM_SiteFrameTrash/$items/30\"" '
      NR == 1 { for (i = 1; i <= NF; ++i) col[$i] = i; next }
      $1 == want { printf "%.1f %d\n", $col["real_time"], $col["\"asleep\""] }'
}

for ((i = 0; i < runs; ++i)); do
  for b in "${bins[@]}"; do
    line=$(run_once "${path[$b]}")
    [[ -n $line ]] || { echo "run failed: ${path[$b]}" >&2; exit 1; }
    echo "$line" >> "$work/$b"
  done
done

missed=0
for b in "${bins[@]}"; do
  read -r med min max asleep <<< "$(sort -n "$work/$b" | awk '{t[NR] = $1; a[NR] = $2}
    END {m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; print m, t[1], t[NR], a[int((NR + 1) / 2)]}')"
  ok=$(awk -v m="$med" -v g="$goal_us" 'BEGIN {print m <= g ? "ok" : "MISSED"}')
  [[ $b == new && $ok == MISSED && $items == 1000 ]] && missed=1
  printf "site frame, %d items settled, %-3s %8.1f us (min %.1f, max %.1f), %d asleep   goal <= %d us: %s\n" \
    "$items" "$b" "$med" "$min" "$max" "$asleep" "$goal_us" "$([[ $b == new ]] && echo "$ok" || echo -)"
done
if [[ -n $old ]]; then
  awk -v n="$(sort -n "$work/new" | awk '{t[NR]=$1} END {print NR % 2 ? t[(NR+1)/2] : (t[NR/2]+t[NR/2+1])/2}')" \
      -v o="$(sort -n "$work/old" | awk '{t[NR]=$1} END {print NR % 2 ? t[(NR+1)/2] : (t[NR/2]+t[NR/2+1])/2}')" \
      'BEGIN {printf "site frame: new is %.1f times as fast as old (medians, same session)\n", o / n}'
fi
exit $missed
