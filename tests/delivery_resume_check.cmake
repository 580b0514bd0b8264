# A machine bought and not yet delivered when the game is left is delivered after the restart,
# its countdown carrying on from the seconds it had left:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path -P delivery_resume_check.cmake
file(REMOVE_RECURSE "${DATA_DIR}")
foreach(scenario buy-machine-and-leave delivery-resume-check)
  execute_process(COMMAND "${SORTYARD}" --headless --autoplay ${scenario} --data-dir "${DATA_DIR}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT "${out}${err}" MATCHES "scenario '${scenario}' passed")
    message(FATAL_ERROR "${scenario} exited with ${code}\n${out}${err}")
  endif()
  execute_process(
    COMMAND "${SQLITE3}" "${DATA_DIR}/settings.db"
            "SELECT key || '=' || value FROM settings WHERE key LIKE 'Shredder_Paper%' ORDER BY key;"
    RESULT_VARIABLE sq OUTPUT_VARIABLE rows ERROR_VARIABLE sqerr)
  if(NOT sq EQUAL 0)
    message(FATAL_ERROR "sqlite3 failed: ${sqerr}")
  endif()
  string(STRIP "${rows}" rows)
  if(scenario STREQUAL "buy-machine-and-leave")
    if(NOT rows MATCHES "^Shredder_PaperBuyable=1\nShredder_PaperDeliveryTime=([0-9]+)$")
      message(FATAL_ERROR "left with '${rows}', expected the purchase and the seconds left")
    endif()
    # A float, stored as the integer of its bits: whole seconds 6 to 11 lie in this range.
    set(bits "${CMAKE_MATCH_1}")
    if(bits LESS 1086324736 OR bits GREATER 1093664768)
      message(FATAL_ERROR "saved the float of bits ${bits}, not 6 to 11 s of the 15 s wait after 5 s of it")
    endif()
  elseif(NOT rows STREQUAL "Shredder_PaperBuyable=1")
    message(FATAL_ERROR "after the delivery the store holds '${rows}'")
  endif()
endforeach()
