# The shredder's delivery skipped by a rewarded ad watched to the end, and not skipped when the
# ad is closed early (that run waits out the delivery's time left until the shredder arrives on
# its own); the store each run leaves behind holds the purchase and no wait:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path -P rewarded_skip_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/shredder_store.cmake)
foreach(scenario rewarded-skip rewarded-skip-closed-early)
  set(dir "${DATA_DIR}/${scenario}")
  file(REMOVE_RECURSE "${dir}")
  play_and_read_shredder_rows(${scenario} "${dir}" rows)
  if(NOT rows STREQUAL "Shredder_PaperBuyable=1")
    message(FATAL_ERROR "after ${scenario} the store holds '${rows}', expected the purchase alone")
  endif()
endforeach()
