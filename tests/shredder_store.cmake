# Plays `scenario` headless on the data directory `dir` (it must pass) and sets `out` to the
# paper shredder's rows of the store it leaves ("key=value", one a line, by key).
# Needs SORTYARD and SQLITE3.
function(play_and_read_shredder_rows scenario dir out)
  execute_process(COMMAND "${SORTYARD}" --headless --autoplay ${scenario} --data-dir "${dir}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE log ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT "${log}${err}" MATCHES "scenario '${scenario}' passed")
    message(FATAL_ERROR "${scenario} exited with ${code}\n${log}${err}")
  endif()
  execute_process(
    COMMAND "${SQLITE3}" "${dir}/settings.db"
            "SELECT key || '=' || value FROM settings WHERE key LIKE 'Shredder_Paper%' ORDER BY key;"
    RESULT_VARIABLE sq OUTPUT_VARIABLE rows ERROR_VARIABLE sqerr)
  if(NOT sq EQUAL 0)
    message(FATAL_ERROR "sqlite3 failed: ${sqerr}")
  endif()
  string(STRIP "${rows}" rows)
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()
