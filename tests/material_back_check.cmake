# What the hall holds survives a quit: leave-material sets down three bags in the hall, one
# at the client site, a bale and two filled baskets, and quits; material-back (twice, each run
# quitting again) finds the three bags, the bale and the baskets at their places and counts,
# and the site's bag gone rather than doubled.
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path -P material_back_check.cmake
file(REMOVE_RECURSE "${DATA_DIR}")
include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)

set(kept "SELECT key || '=' || value FROM settings WHERE key IN ('TotalSpawnedObjectsTrashBag','TotalSpawnedObjectsPressedPaper','SortingBasketPaper','SortingBasketMetal','SortingBasketWood') ORDER BY key;")
set(want "SortingBasketMetal=4;SortingBasketPaper=7;SortingBasketWood=0;TotalSpawnedObjectsPressedPaper=1;TotalSpawnedObjectsTrashBag=3")

run(leave-material)
store_rows("${kept}" got)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "after the quit the store holds '${got}', expected '${want}'\n${all}")
endif()
foreach(round 1 2)
  run(material-back)
  foreach(line "Loading TrashBag 3" "Loading PressedPaper 1")
    if(NOT all MATCHES "${line}")
      message(FATAL_ERROR "start ${round}: no '${line}'\n${all}")
    endif()
  endforeach()
  store_rows("${kept}" got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "after start ${round} and its quit the store holds '${got}', expected '${want}'\n${all}")
  endif()
endforeach()
