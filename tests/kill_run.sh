# Sourced by the kill checks (POSIX sh): start a scripted run, SIGKILL it once its log shows a
# line. The sourcing script defines fail() (report and exit 1).

# Seconds since the epoch, with milliseconds where date can tell them.
now() {
  t=$(date +%s.%N 2>/dev/null)
  case $t in *N) date +%s ;; *) echo "$t" | cut -c1-14 ;; esac
}

# kill_when_logged SORTYARD SCENARIO DATA_DIR LINE SECONDS [SETTLE]
# Runs SCENARIO headless on DATA_DIR in the background, logging to DATA_DIR/killed.log; once
# the log holds LINE (a grep pattern), waits SETTLE seconds (none by default) and SIGKILLs it.
# Fails when the run ends first, LINE takes longer than SECONDS or the run dies otherwise.
# `logged` is left at now() of the moment LINE showed.
kill_when_logged() {
  _sortyard=$1 _scenario=$2 _dir=$3 _line=$4 _limit=$5 _settle=${6:-}
  "$_sortyard" --headless --autoplay "$_scenario" --data-dir "$_dir" >"$_dir/killed.log" 2>&1 &
  _pid=$!
  _tries=0
  until grep -q "$_line" "$_dir/killed.log"; do
    kill -0 "$_pid" 2>/dev/null || { wait "$_pid"; fail "$_scenario ended on its own (exit $?) before '$_line'"; }
    _tries=$((_tries + 1))
    if [ "$_tries" -gt $((_limit * 10)) ]; then
      kill -9 "$_pid"
      fail "no '$_line' within $_limit s"
    fi
    sleep 0.1
  done
  logged=$(now)
  [ -z "$_settle" ] || sleep "$_settle"
  kill -9 "$_pid"
  wait "$_pid"
  _code=$?
  [ "$_code" -eq 137 ] || fail "$_scenario was not killed by SIGKILL (exit $_code)"
}
