# Build-time check of the one-way includes: engine/ never includes game/, and the game library
# never includes the scripted player (game/autoplay/).
add_custom_target(layer_check ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/tools/check_layering.cmake
  COMMENT "Checking the layering of includes"
  VERBATIM)
