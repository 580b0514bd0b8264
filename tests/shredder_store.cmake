# Plays `scenario` headless on the data directory `dir` (it must pass) and sets `out` to the
# paper shredder's rows of the store it leaves ("key=value", one a line, by key).
# Needs SORTYARD and SQLITE3.
include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)

function(play_and_read_shredder_rows scenario dir out)
  set(DATA_DIR "${dir}")
  run(${scenario})
  store_rows("SELECT key || '=' || value FROM settings WHERE key LIKE 'Shredder_Paper%' ORDER BY key;" rows)
  string(REPLACE ";" "\n" rows "${rows}")
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()
