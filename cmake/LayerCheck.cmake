# Build-time check that the engine never includes the game, and the game's subsystems never
# include its scene builders or the scripted player.
add_custom_target(layer_check ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/tools/check_layering.cmake
  COMMENT "Checking the include layering (engine/ -> game subsystems -> game/scenes/)"
  VERBATIM)
