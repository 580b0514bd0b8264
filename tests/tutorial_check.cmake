# The tutorial from New Game through the binary, then what it leaves on disk:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path [-DXVFB_RUN=path] -P tutorial_check.cmake
# Every step's completion line in order, no error line, every step's key and
# "IsTutorialCompleted" at 1 in the store, each step's start and completion in the analytics
# file in order with its index and ID, and the books balancing with the cash not below 0.
file(REMOVE_RECURSE "${DATA_DIR}")
set(steps WelcomeScreen LookAround JoyStick ShopOpen BuyDeal ShopClose GoToClientSite PickFirstTrash
    CreateTrashBag PickTrash LoadTrashBag PickAllTrash OpenWareHouseTruck UnloadTrashBag SortingMachineBelt
    SortingMachineKeys SortingMachineSorting ShopOpen3 BuyMachineSelectPanel BuyMachineTutorial PickSortingBox
    GotoShredderMachine ControlPanel PickWoodSortingBox SellRawItem PickPressedPaper SellPressedPaper ShopOpen2
    SellPaperTutorialStart SellPaperBeforeHireWorker SelectContract BuyContract ShopClose2 HireWorker GoToBed
    SecondDeal GoToClientSiteTutorialEnd)
list(LENGTH steps n)
if(NOT n EQUAL 37)
  message(FATAL_ERROR "the check lists ${n} steps")
endif()
if(XVFB_RUN)
  set(run "${XVFB_RUN}" -a -s "-screen 0 1280x720x24" "${SORTYARD}" --autoplay tutorial --no-vsync
      --screenshot "${DATA_DIR}-end.png")
else()
  set(run "${SORTYARD}" --headless --autoplay tutorial)
endif()
execute_process(COMMAND ${run} --data-dir "${DATA_DIR}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "tutorial exited with ${code}\n${all}")
endif()
if(NOT all MATCHES "scenario 'tutorial' passed")
  message(FATAL_ERROR "the scenario did not pass\n${all}")
endif()
if(all MATCHES "\\[E\\] ")
  message(FATAL_ERROR "an error line\n${all}")
endif()
# The completion lines, in order.
set(rest "${all}")
foreach(id ${steps})
  string(FIND "${rest}" "Tutorial <color=blue> ${id} </color>  completed." at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no completion line for ${id} after the one before it\n${all}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
# The books, and the cash they end on.
string(REGEX MATCH "the books: units ([0-9]+) = ([0-9]+), cash (-?[0-9.]+) = (-?[0-9.]+)" books "${all}")
if(NOT books OR NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2 OR CMAKE_MATCH_3 LESS 0)
  message(FATAL_ERROR "the books: '${books}'\n${all}")
endif()
# The store on disk.
if(SQLITE3)
  set(keys "'IsTutorialCompleted'")
  foreach(id ${steps})
    string(APPEND keys ",'${id}'")
  endforeach()
  execute_process(COMMAND "${SQLITE3}" "${DATA_DIR}/settings.db"
                          "SELECT COUNT(*) FROM settings WHERE key IN (${keys}) AND value = 1;"
                  RESULT_VARIABLE sq OUTPUT_VARIABLE ones ERROR_VARIABLE sqerr)
  string(STRIP "${ones}" ones)
  if(NOT sq EQUAL 0 OR NOT ones EQUAL 38)
    message(FATAL_ERROR "the store holds ${ones} of the 38 keys at 1 ${sqerr}")
  endif()
endif()
# The analytics file: every start and completion in order, with its index and ID.
file(READ "${DATA_DIR}/analytics.jsonl" analytics)
set(rest "${analytics}")
set(i 0)
foreach(id ${steps})
  foreach(what start complete)
    string(FIND "${rest}" "\"name\":\"tutorial_${what}\",\"params\":{\"index\":\"${i}\",\"tutorial_id\":\"${id}\"}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "analytics: no tutorial_${what} of ${id} (index ${i}) in order")
    endif()
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
  math(EXPR i "${i} + 1")
endforeach()
string(REGEX MATCHALL "\"tutorial_start\"" starts "${analytics}")
string(REGEX MATCHALL "\"tutorial_complete\"" completes "${analytics}")
list(LENGTH starts ns)
list(LENGTH completes nc)
if(NOT ns EQUAL 37 OR NOT nc EQUAL 37)
  message(FATAL_ERROR "analytics: ${ns} starts and ${nc} completions")
endif()
