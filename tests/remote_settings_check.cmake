# The game with a remote settings document it cannot use: the run goes on with the defaults
# (every ad switch off), and says so in exactly one line naming the document.
#   cmake -DSORTYARD=path -DWORK=dir -DCONTENT=text|-DMISSING=1 -DEXPECT=regex -P remote_settings_check.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(doc "${WORK}/remote.json")
if(NOT MISSING)
  file(WRITE "${doc}" "${CONTENT}")
endif()
execute_process(COMMAND "${SORTYARD}" --headless --autoplay walk-to-laptop --remote-settings "${doc}"
                        --data-dir "${WORK}/data"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
# A semicolon would split the matches into more list items than lines.
string(REPLACE ";" "," all "${all}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}, expected 0\n${all}")
endif()
string(REGEX MATCHALL "\\[[WE]\\] remote settings:[^\n]*" lines "${all}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one warning or error about the remote settings, got ${count}:\n${all}")
endif()
string(FIND "${lines}" "${doc}" named)
if(named LESS 0 OR NOT lines MATCHES "^\\[E\\] remote settings: [^\n]*${EXPECT}[^\n]*, using defaults$")
  message(FATAL_ERROR "the line '${lines}' does not name ${doc}, '${EXPECT}' and the defaults")
endif()
if(NOT all MATCHES "Fetch  False")
  message(FATAL_ERROR "the defaults were not read (no 'Fetch  False'):\n${all}")
endif()
