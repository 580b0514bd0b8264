# The dispatch truck and the hired worker through the binary, then the saved progress on disk:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path -P dispatch_check.cmake
# 1. dispatch-and-unload from a new game: the machine's stock equals the deal, the worker is
#    back at rest, the deal counted home (checked by the scenario); the store holds the hire.
# 2. dispatch-and-leave, then dispatch-resume on the same store: the worker stays hired and
#    the bags waiting in the closed truck come back after the restart, and are unloaded.
include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)

set(hire "SELECT key || '=' || value FROM settings WHERE key IN ('isHired','WorkerHired','WorkerAvailable','PurchasedDeal','HasBoughtDeal') ORDER BY key;")
set(want_hire "HasBoughtDeal=0;PurchasedDeal=1;WorkerAvailable=1;WorkerHired=1;isHired=1")
set(load "SELECT key || '=' || value FROM settings WHERE key LIKE 'DispatchLoad\\_%' ESCAPE '\\' ORDER BY key;")

file(REMOVE_RECURSE "${DATA_DIR}")
run(dispatch-and-unload)
store_rows("${hire}" got)
if(NOT got STREQUAL want_hire)
  message(FATAL_ERROR "after the unloading the store holds '${got}', expected '${want_hire}'")
endif()
store_rows("${load}" got)
if(NOT got STREQUAL "")
  message(FATAL_ERROR "an emptied dispatch truck left its load in the store: '${got}'")
endif()

file(REMOVE_RECURSE "${DATA_DIR}")
run(dispatch-and-leave)
store_rows("${load}" got)
set(want_load "DispatchLoad_DispatchTruck0Metal=5;DispatchLoad_DispatchTruck0Paper=5;DispatchLoad_DispatchTruck0Plastic=5;DispatchLoad_DispatchTruck0Wood=5")
if(NOT got STREQUAL want_load)
  message(FATAL_ERROR "bags waiting in the dispatch truck are saved as '${got}', expected '${want_load}'")
endif()
run(dispatch-resume)
if(NOT all MATCHES "20 items wait in DispatchTruck0")
  message(FATAL_ERROR "the restart did not bring the waiting bags back\n${all}")
endif()
store_rows("${hire}" got)
if(NOT got STREQUAL want_hire)
  message(FATAL_ERROR "after the restart the store holds '${got}', expected '${want_hire}'")
endif()
store_rows("${load}" got)
if(NOT got STREQUAL "")
  message(FATAL_ERROR "the unloaded truck left its load in the store: '${got}'")
endif()
