# The first deal sorted from a new game through the binary, then the sorted counts on disk:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path [-DXVFB_RUN=path] -P sort_first_deal_check.cmake
# Without XVFB_RUN the run is headless; with it the same scenario plays in a window on Xvfb.
file(REMOVE_RECURSE "${DATA_DIR}")
if(XVFB_RUN)
  set(cmd "${XVFB_RUN}" -a -s "-screen 0 1280x720x24" "${SORTYARD}" --autoplay sort-first-deal --data-dir "${DATA_DIR}")
else()
  set(cmd "${SORTYARD}" --headless --autoplay sort-first-deal --data-dir "${DATA_DIR}")
endif()
execute_process(COMMAND ${cmd} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "sort-first-deal exited with ${code}\n${all}")
endif()
foreach(line "scenario 'sort-first-deal' passed" "SortingMachine: sorting started with 20 items"
             "ComboTimer: combo [2-5]"
             "ComboTimer: sorted [0-9]+KG, bonus [0-9]+KG, total [0-9]+KG, success [0-9]+%")
  if(NOT all MATCHES "${line}")
    message(FATAL_ERROR "no line matching '${line}'\n${all}")
  endif()
endforeach()
string(REGEX MATCHALL "SortingMachine: sorting complete" completions "${all}")
list(LENGTH completions n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "${n} completions of the run, expected one\n${all}")
endif()
string(REGEX MATCHALL "SortingMachine: sorting started" starts "${all}")
list(LENGTH starts n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "${n} starts of a run, expected one\n${all}")
endif()
# The store on disk: nothing left in the machine, the 19 right drops in their baskets.
execute_process(
  COMMAND "${SQLITE3}" "${DATA_DIR}/settings.db"
          "SELECT COALESCE(SUM(value), -1) FROM settings WHERE key LIKE 'SortingMachineStock%'; SELECT COALESCE(SUM(value), -1) FROM settings WHERE key LIKE 'SortingBasket%'; SELECT COUNT(*) FROM settings WHERE key LIKE 'SortingMachineStock%' OR key LIKE 'SortingBasket%';"
  RESULT_VARIABLE sq OUTPUT_VARIABLE rows ERROR_VARIABLE sqerr)
if(NOT sq EQUAL 0)
  message(FATAL_ERROR "sqlite3 failed: ${sqerr}")
endif()
string(REPLACE "\n" ";" rows "${rows}")
list(REMOVE_ITEM rows "")
if(NOT rows STREQUAL "0;19;8")
  message(FATAL_ERROR "store: machine stock, basket units, keys = '${rows}', expected '0;19;8'")
endif()
