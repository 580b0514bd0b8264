#!/bin/sh
# The tutorial survives the process being killed: play it up to a point and hold there, SIGKILL
# the game, start it again on the store it left and check where the tutorial resumes (and that
# the books still balance: no material lost).
#   tutorial_kill_check.sh SORTYARD DATA_DIR MODE
# MODE "site": killed while picking at the client site; resumes at "PickFirstTrash" at the site
# with its trash. "home": killed after the ride home; resumes at "OpenWareHouseTruck".
# "sorting": killed with the bags in the sorting machine; resumes at "SortingMachineKeys".
set -u
. "$(dirname "$0")/kill_run.sh"
sortyard=$1
dir=$2
mode=$3
case $mode in
  site) killed=tutorial-held-at-site; want='tutorial resumes at "PickFirstTrash" at the client site [^ ]* with [1-9][0-9]* items of trash' ;;
  home) killed=tutorial-held-at-home; want='tutorial resumes at "OpenWareHouseTruck" in the warehouse' ;;
  sorting) killed=tutorial-held-in-sorting; want='tutorial resumes at "SortingMachineKeys" in the warehouse' ;;
  *) echo "unknown mode '$mode'"; exit 2 ;;
esac

fail() {
  echo "FAIL: $*"
  [ -f "$dir/killed.log" ] && { echo "--- $killed log"; tail -40 "$dir/killed.log"; }
  [ -f "$dir/resume.log" ] && { echo "--- resume log"; cat "$dir/resume.log"; }
  exit 1
}

rm -rf "$dir" && mkdir -p "$dir" || fail "cannot make $dir"
# A few frames more after the hold for the store's writer, as a person's game would have had.
kill_when_logged "$sortyard" "$killed" "$dir" "tutorial: held" 60 0.2

"$sortyard" --headless --autoplay tutorial-resume --data-dir "$dir" >"$dir/resume.log" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "tutorial-resume exited with $code"
grep -q "$want" "$dir/resume.log" || fail "the restart did not log '$want'"
grep -q "scenario 'tutorial-resume' passed" "$dir/resume.log" || fail "tutorial-resume did not pass"
echo "$mode: $(grep -o 'tutorial resumes at .*' "$dir/resume.log")"
