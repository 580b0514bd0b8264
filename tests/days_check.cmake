# "days N" through the binary on a store a finished tutorial leaves, then its store on disk:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path [-DDAYS=n] [-DSEEDED=ON] -P days_check.cmake
# Without SEEDED the store is made here: press-and-sell plays the first deal through the
# shredder to the sale, and the tutorial's end is written into the store as its last step
# does ("IsTutorialCompleted" 1, the worker offered). With SEEDED the directory is taken as
# it is (a tutorial played there first).
if(NOT DAYS)
  set(DAYS 2)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)

if(NOT SEEDED)
  file(REMOVE_RECURSE "${DATA_DIR}")
  run(press-and-sell)
  foreach(key IsTutorialCompleted WorkerAvailable)
    execute_process(COMMAND "${SQLITE3}" "${DATA_DIR}/settings.db"
                            "INSERT OR REPLACE INTO settings (key, type, value) VALUES ('${key}', 'int', 1);"
                    RESULT_VARIABLE sq ERROR_VARIABLE sqerr)
    if(NOT sq EQUAL 0)
      message(FATAL_ERROR "sqlite3 failed: ${sqerr}")
    endif()
  endforeach()
endif()
store_value(DayCount dayBefore)
if(dayBefore STREQUAL "")
  set(dayBefore 1)
endif()

run("days;${DAYS}")
# One line a day, each at a site from 1 to 3, the books balanced after each.
string(REGEX MATCHALL "days: day [0-9]+: cash \\$[0-9.]+, energy [0-9.e+-]+, [0-9]+ units sold, [0-9]+ contracts done, site [0-9]+"
       lines "${all}")
list(LENGTH lines n)
if(NOT n EQUAL DAYS)
  message(FATAL_ERROR "${n} day lines for ${DAYS} days\n${all}")
endif()
foreach(line IN LISTS lines)
  if(NOT line MATCHES "site [123]$")
    message(FATAL_ERROR "a day at another site: ${line}")
  endif()
endforeach()
string(REGEX MATCHALL "autoplay: the books: units [0-9]+ = [0-9]+" books "${all}")
list(LENGTH books nb)
if(nb LESS DAYS)
  message(FATAL_ERROR "the books were checked ${nb} times in ${DAYS} days\n${all}")
endif()
if(all MATCHES "\\[E\\] ")
  message(FATAL_ERROR "an error line\n${all}")
endif()

# The store: the days slept through, the cash grown from where the days started.
if(NOT all MATCHES "days: from cash \\$([0-9]+)\\.[0-9]+")
  message(FATAL_ERROR "no start line\n${all}")
endif()
set(from "${CMAKE_MATCH_1}")
if(NOT all MATCHES "days: [0-9]+ days from \\$[0-9.]+ to \\$([0-9]+)\\.[0-9]+")
  message(FATAL_ERROR "no account of the run\n${all}")
endif()
set(to "${CMAKE_MATCH_1}")
if(NOT to GREATER from)
  message(FATAL_ERROR "the cash went from ${from} to ${to}")
endif()
store_value(DayCount dayAfter)
math(EXPR want "${dayBefore} + ${DAYS}")
if(NOT dayAfter EQUAL want)
  message(FATAL_ERROR "store: DayCount ${dayAfter}, expected ${want} (${dayBefore} + ${DAYS} nights)")
endif()
store_value(Cash cash)
float_cents(${cash} stored)
cents("${to}" ran)
# Whole dollars are enough here: the run's last line gives the cents rounded.
math(EXPR storedDollars "${stored} / 100")
math(EXPR ranDollars "${ran} / 100")
if(NOT storedDollars EQUAL ranDollars)
  message(FATAL_ERROR "store: Cash ${storedDollars} dollars, the run ended with ${to}")
endif()
