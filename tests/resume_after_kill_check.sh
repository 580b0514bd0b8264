#!/bin/sh
# A visit in progress survives the process being killed: ride out to the client site in the
# background, SIGKILL the game once it has arrived, check the saved visit in the store on disk,
# then start the game again on that store and expect it to resume the visit.
#   resume_after_kill_check.sh SORTYARD SQLITE3 DATA_DIR
set -u
sortyard=$1
sqlite=$2
dir=$3

fail() {
  echo "FAIL: $*"
  [ -f "$dir/ride-out.log" ] && { echo "--- ride-out-and-stay log"; cat "$dir/ride-out.log"; }
  [ -f "$dir/resume.log" ] && { echo "--- resume-check log"; cat "$dir/resume.log"; }
  exit 1
}
# Seconds since the epoch, with milliseconds where date can tell them.
now() {
  t=$(date +%s.%N 2>/dev/null)
  case $t in *N) date +%s ;; *) echo "$t" | cut -c1-14 ;; esac
}
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f s", b - a }'; }

rm -rf "$dir" && mkdir -p "$dir" || fail "cannot make $dir"
start=$(now)
"$sortyard" --headless --autoplay ride-out-and-stay --data-dir "$dir" >"$dir/ride-out.log" 2>&1 &
pid=$!
# Kill it as soon as the arrival is logged (the scenario never ends on its own); up to 90 s.
tries=0
until grep -q "autoplay: step 'arrived at the client site' done" "$dir/ride-out.log"; do
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "ride-out-and-stay ended on its own (exit $?) before arriving"; }
  tries=$((tries + 1))
  if [ "$tries" -gt 900 ]; then
    kill -9 "$pid"
    fail "no arrival at the client site within 90 s"
  fi
  sleep 0.1
done
arrived=$(now)
kill -9 "$pid"
wait "$pid"
code=$?
[ "$code" -eq 137 ] || fail "ride-out-and-stay was not killed by SIGKILL (exit $code)"
echo "ride-out-and-stay: arrived after $(elapsed "$start" "$arrived"), killed"

# What the departure left on disk.
rows=$("$sqlite" "$dir/settings.db" "SELECT key || '=' || value FROM settings WHERE key IN ('HasSavedDeal','SavedDealSiteIndex','SavedDealPlastic','SavedDealPapers','SavedDealMetals','SavedDealWoods') ORDER BY key;" | tr '\n' ' ') ||
  fail "sqlite3 cannot read $dir/settings.db"
want="HasSavedDeal=1 SavedDealMetals=5 SavedDealPapers=5 SavedDealPlastic=5 SavedDealSiteIndex=0 SavedDealWoods=5 "
[ "$rows" = "$want" ] || fail "the store holds '$rows', expected '$want'"

resumeStart=$(now)
"$sortyard" --headless --autoplay resume-check --data-dir "$dir" >"$dir/resume.log" 2>&1
code=$?
resumeEnd=$(now)
[ "$code" -eq 0 ] || fail "resume-check exited with $code"
grep -q "Loading Deal" "$dir/resume.log" || fail "the restart did not load the saved deal"
grep -q "scenario 'resume-check' passed" "$dir/resume.log" || fail "resume-check did not pass"
echo "resume-check: passed in $(elapsed "$resumeStart" "$resumeEnd")"
