#!/bin/sh
# Progress survives the process being killed. MODE "visit" (the default): ride out to the
# client site in the background, SIGKILL the game once it has arrived, check the saved visit in
# the store on disk, then start the game again on that store and expect it to resume the visit.
# MODE "bought": buy the first deal, SIGKILL the game before it leaves the warehouse, check the
# purchase and the deal on disk, then start again and ride out with the deal handed back.
# MODE "carried": pick up a bag lying in the hall and SIGKILL the game while it is carried;
# the store still holds the bag where it was taken from, and the next start has it there, once.
#   resume_after_kill_check.sh SORTYARD SQLITE3 DATA_DIR [MODE]
set -u
. "$(dirname "$0")/kill_run.sh"
sortyard=$1
sqlite=$2
dir=$3
mode=${4:-visit}
dealKeys="'HasBoughtDeal','HasSavedDeal','IsFirstDeal','SavedDealSiteIndex','SavedDealPlastic','SavedDealPapers','SavedDealMetals','SavedDealWoods'"
keys=$dealKeys
case $mode in
  visit)
    killed=ride-out-and-stay
    killAt="arrived at the client site"
    resumed=resume-check
    want="HasBoughtDeal=0 HasSavedDeal=1 IsFirstDeal=1 SavedDealMetals=5 SavedDealPapers=5 SavedDealPlastic=5 SavedDealSiteIndex=0 SavedDealWoods=5 "
    resumedLine="Loading Deal" ;;
  bought)
    killed=buy-and-stay
    killAt="the purchase is saved"
    resumed=ride-out-bought
    want="HasBoughtDeal=1 IsFirstDeal=1 SavedDealMetals=5 SavedDealPapers=5 SavedDealPlastic=5 SavedDealWoods=5 "
    resumedLine="Restoring the bought deal" ;;
  carried)
    killed=carry-bag-and-stay
    killAt="carried for a while"
    resumed=bag-back-check
    keys="'TotalSpawnedObjectsTrashBag','TrashBag0Metal','TrashBag0Paper'"
    want="TotalSpawnedObjectsTrashBag=1 TrashBag0Metal=10 TrashBag0Paper=0 "
    resumedLine="Loading TrashBag 1" ;;
  *) echo "unknown mode '$mode'"; exit 2 ;;
esac

fail() {
  echo "FAIL: $*"
  [ -f "$dir/killed.log" ] && { echo "--- $killed log"; cat "$dir/killed.log"; }
  [ -f "$dir/resume.log" ] && { echo "--- $resumed log"; cat "$dir/resume.log"; }
  exit 1
}
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f s", b - a }'; }

rm -rf "$dir" && mkdir -p "$dir" || fail "cannot make $dir"
start=$(now)
# Kill it as soon as the step is logged (the scenario never ends on its own).
kill_when_logged "$sortyard" "$killed" "$dir" "autoplay: step '$killAt' done" 90
echo "$killed: '$killAt' after $(elapsed "$start" "$logged"), killed"

# What the killed run left on disk.
rows=$("$sqlite" "$dir/settings.db" "SELECT key || '=' || value FROM settings WHERE key IN ($keys) ORDER BY key;" | tr '\n' ' ') ||
  fail "sqlite3 cannot read $dir/settings.db"
[ "$rows" = "$want" ] || fail "the store holds '$rows', expected '$want'"

resumeStart=$(now)
"$sortyard" --headless --autoplay "$resumed" --data-dir "$dir" >"$dir/resume.log" 2>&1
code=$?
resumeEnd=$(now)
[ "$code" -eq 0 ] || fail "$resumed exited with $code"
grep -q "$resumedLine" "$dir/resume.log" || fail "the restart did not log '$resumedLine'"
grep -q "scenario '$resumed' passed" "$dir/resume.log" || fail "$resumed did not pass"
echo "$resumed: passed in $(elapsed "$resumeStart" "$resumeEnd")"
