# Build-time check that the engine never includes the game.
add_custom_target(layer_check ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/tools/check_layering.cmake
  COMMENT "Checking that engine/ includes nothing from game/"
  VERBATIM)
