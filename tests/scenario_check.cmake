# Helpers for the checks that play scenarios through the binary and read the store it left on
# disk. The including script sets SORTYARD, DATA_DIR and SQLITE3 (a check that reads no store
# may leave the last two unset).
#   include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)

# Plays `scenario` headless on DATA_DIR (without DATA_DIR, on a store in memory; extra
# arguments go to the game, or with XVFB_RUN set to a path the run is in a window on Xvfb);
# fails unless it exits 0 and logs its pass. The run's whole log is left in `all`.
# `scenario` may carry its count ("days;3" plays `--autoplay days 3`).
function(run scenario)
  list(GET scenario 0 name)
  set(store)
  if(DATA_DIR)
    set(store --data-dir "${DATA_DIR}")
  endif()
  if(XVFB_RUN)
    set(cmd "${XVFB_RUN}" -a -s "-screen 0 1280x720x24" "${SORTYARD}" --autoplay ${scenario} ${store} ${ARGN})
  else()
    set(cmd "${SORTYARD}" --headless --autoplay ${scenario} ${store} ${ARGN})
  endif()
  execute_process(COMMAND ${cmd} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}" PARENT_SCOPE)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${scenario} exited with ${code}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "scenario '${name}' passed")
    message(FATAL_ERROR "${scenario} did not pass\n${out}${err}")
  endif()
endfunction()

# The rows `query` returns from the store, as a list (one element per row).
function(store_rows query out_var)
  execute_process(COMMAND "${SQLITE3}" "${DATA_DIR}/settings.db" "${query}"
                  RESULT_VARIABLE sq OUTPUT_VARIABLE rows ERROR_VARIABLE sqerr)
  if(NOT sq EQUAL 0)
    message(FATAL_ERROR "sqlite3 failed: ${sqerr}")
  endif()
  string(STRIP "${rows}" rows)
  string(REPLACE "\n" ";" rows "${rows}")
  set(${out_var} "${rows}" PARENT_SCOPE)
endfunction()

# The stored value of `key` as the store keeps it (a float as the integer of its bits), or
# empty when there is no such key.
function(store_value key out)
  store_rows("SELECT value FROM settings WHERE key = '${key}';" v)
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

# "12.5" -> 1250
function(cents value out)
  if(NOT value MATCHES "^(-?)([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "not an amount: '${value}'")
  endif()
  set(sign "${CMAKE_MATCH_1}")
  set(whole "${CMAKE_MATCH_2}")
  string(SUBSTRING "${CMAKE_MATCH_4}00" 0 2 frac)
  math(EXPR c "${whole} * 100 + ${frac}")
  if(sign STREQUAL "-")
    math(EXPR c "0 - ${c}")
  endif()
  set(${out} ${c} PARENT_SCOPE)
endfunction()

# The store keeps a float as the integer of its bits: 1133245235 -> 27990 (cents, rounded).
function(float_cents bits out)
  math(EXPR sign "(${bits} >> 31) & 1")
  math(EXPR exp "(${bits} >> 23) & 255")
  math(EXPR mant "(${bits} & 8388607) + 8388608")
  if(exp EQUAL 0)
    set(${out} 0 PARENT_SCOPE)
    return()
  endif()
  math(EXPR shift "23 - (${exp} - 127)")
  if(shift LESS 1 OR shift GREATER 60)
    message(FATAL_ERROR "amount out of range: bits ${bits}")
  endif()
  math(EXPR c "(${mant} * 100 + (1 << (${shift} - 1))) >> ${shift}")
  if(sign EQUAL 1)
    math(EXPR c "0 - ${c}")
  endif()
  set(${out} ${c} PARENT_SCOPE)
endfunction()
