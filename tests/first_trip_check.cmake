# The first trip from a new game through the binary, then its saved progress on disk:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path -P first_trip_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)

file(REMOVE_RECURSE "${DATA_DIR}")
run(first-trip)
# The purchase, the deal spread at the site, the bags counted in the truck; a new game never
# resumes a saved visit.
foreach(line "scenario 'first-trip' passed" "<color=yellow>CUTTING[0-9.]+</color>" "###TotalITems: [0-9]+"
             "total Trash Bags 2")
  if(NOT all MATCHES "${line}")
    message(FATAL_ERROR "no line matching '${line}'\n${all}")
  endif()
endforeach()
if(all MATCHES "Loading Deal")
  message(FATAL_ERROR "a new game loaded a saved deal\n${all}")
endif()
# The store on disk (the wallet's amounts are checked by the scenario against what it paid).
store_rows("SELECT key || '=' || value FROM settings WHERE key IN ('PurchasedDeal','IsFirstDeal','HasSavedDeal') ORDER BY key; SELECT COUNT(*) FROM settings WHERE key LIKE '%\\_RemainingTime' ESCAPE '\\' AND type = 'string'; SELECT COUNT(*) FROM settings WHERE key IN ('Cash','Energy');"
           rows)
set(want "HasSavedDeal=0;IsFirstDeal=1;PurchasedDeal=1")
list(SUBLIST rows 0 3 got)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "store holds '${got}', expected '${want}'")
endif()
list(GET rows 3 cooldowns)
list(GET rows 4 wallet)
if(cooldowns LESS 1 OR NOT wallet EQUAL 2)
  message(FATAL_ERROR "store: ${cooldowns} cool-down keys, ${wallet} wallet keys")
endif()
# Service configuration is not progress: the advertising key stays out of the store.
store_rows("SELECT COUNT(*) FROM settings WHERE key = 'ads.sdk_key';" keyRows)
if(NOT keyRows STREQUAL "0")
  message(FATAL_ERROR "the store holds the advertising key (${keyRows} rows)")
endif()
# The level events of the trip, in order, in the analytics file.
file(READ "${DATA_DIR}/analytics.jsonl" analytics)
if(NOT analytics MATCHES "\"name\":\"lvlStart\",\"params\":{\"status\":\"1\"}.*\"name\":\"lvlEnd\",\"params\":{\"status\":\"1\"}")
  message(FATAL_ERROR "analytics: no lvlStart 1 followed by lvlEnd 1\n${analytics}")
endif()
