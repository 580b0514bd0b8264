# Installs the build into a fresh prefix and plays the first trip from the installed copy,
# away from the source and build trees; the copy reads its own installed assets.
#   cmake -DBUILD=dir -DWORK=dir -P install_check.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/run")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix"
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${code}): ${err}")
endif()
set(game "${WORK}/prefix/bin/sortyard")
set(assets "${WORK}/prefix/share/sortyard/assets")
foreach(f "${game}" "${assets}/data/items.json" "${assets}/data/new_game.json" "${assets}/remote_settings.json")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

execute_process(COMMAND "${game}" --headless --autoplay first-trip --data-dir "${WORK}/data" --log-level debug
                WORKING_DIRECTORY "${WORK}/run" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT code EQUAL 0 OR NOT all MATCHES "scenario 'first-trip' passed")
  message(FATAL_ERROR "the installed game's first trip exited ${code}\n${all}")
endif()
# The remote settings default to the installed document.
string(FIND "${all}" "assets: ${assets}; remote settings: ${assets}/remote_settings.json" at)
if(at LESS 0)
  message(FATAL_ERROR "the installed game does not use its installed assets\n${all}")
endif()

# It reads the installed data files, not the ones it was built from.
file(WRITE "${assets}/data/new_game.json" "{\"startingEnergy\": 60}")
execute_process(COMMAND "${game}" --headless --autoplay first-trip WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err STREQUAL "sortyard: ${assets}/data/new_game.json: startingCash: missing\n")
  message(FATAL_ERROR "a damaged installed file gave exit ${code}:\n${out}${err}")
endif()
