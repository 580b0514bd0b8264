# A machine bought and not yet delivered when the game is left is delivered after the restart,
# its countdown carrying on from the seconds it had left:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path -P delivery_resume_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/shredder_store.cmake)
file(REMOVE_RECURSE "${DATA_DIR}")
foreach(scenario buy-machine-and-leave delivery-resume-check)
  play_and_read_shredder_rows(${scenario} "${DATA_DIR}" rows)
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
