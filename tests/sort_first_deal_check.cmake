# The first deal sorted from a new game through the binary, then the sorted counts on disk:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path [-DXVFB_RUN=path] -P sort_first_deal_check.cmake
# Without XVFB_RUN the run is headless; with it the same scenario plays in a window on Xvfb.
file(REMOVE_RECURSE "${DATA_DIR}")
include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)
run(sort-first-deal)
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
store_rows("SELECT COALESCE(SUM(value), -1) FROM settings WHERE key LIKE 'SortingMachineStock%'; SELECT COALESCE(SUM(value), -1) FROM settings WHERE key LIKE 'SortingBasket%'; SELECT COUNT(*) FROM settings WHERE key LIKE 'SortingMachineStock%' OR key LIKE 'SortingBasket%';" rows)
if(NOT rows STREQUAL "0;19;8")
  message(FATAL_ERROR "store: machine stock, basket units, keys = '${rows}', expected '0;19;8'")
endif()
