# Fails the build when an include crosses a layer the wrong way, or a scene builder defines a
# Behaviour. The one-way rules:
#   engine/ never includes game/;
#   the game library (game/ outside game/autoplay/) never includes the scripted player;
#   the game's subsystems never include the scene builders (game/scenes/), which sit on top.
set(bad "")

# Adds to `bad` every include of `pattern` in the files under `glob_root`, skipping files whose
# path (relative to ROOT) matches the optional last argument.
function(check_includes glob_root pattern rule)
  file(GLOB_RECURSE files "${glob_root}/*.h" "${glob_root}/*.hpp" "${glob_root}/*.cpp")
  foreach(f ${files})
    file(RELATIVE_PATH rel "${ROOT}" "${f}")
    if(ARGN AND rel MATCHES "${ARGN}")
      continue()
    endif()
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](\\.\\./)*${pattern}")
    foreach(l ${lines})
      string(APPEND bad "  ${rule}: ${rel}: ${l}\n")
    endforeach()
  endforeach()
  set(bad "${bad}" PARENT_SCOPE)
endfunction()

check_includes("${ROOT}/engine" "game/" "engine/ must not include game/")
check_includes("${ROOT}/game" "game/autoplay/" "the game library must not include game/autoplay/"
               "^game/autoplay/")
check_includes("${ROOT}/game" "game/scenes/" "game subsystems must not include game/scenes/"
               "^game/(scenes|autoplay)/")

# The scene builders only build and connect: every Behaviour lives in its subsystem.
file(GLOB_RECURSE scene_files "${ROOT}/game/scenes/*.h" "${ROOT}/game/scenes/*.cpp")
foreach(f ${scene_files})
  file(STRINGS "${f}" lines REGEX "public[ \t]+(engine::)?Behaviour")
  if(lines)
    file(RELATIVE_PATH rel "${ROOT}" "${f}")
    string(APPEND bad "  game/scenes/ must not define Behaviours (move them to their subsystem): ${rel}\n")
  endif()
endforeach()

if(bad)
  message(FATAL_ERROR "layering:\n${bad}")
endif()
