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
include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)

set(window)
if(XVFB_RUN)
  set(window --no-vsync --screenshot "${DATA_DIR}-end.png")
endif()
run(tutorial ${window})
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
if(NOT books OR NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "the books: '${books}'\n${all}")
endif()
cents("${CMAKE_MATCH_3}" cash)
if(cash LESS 0)
  message(FATAL_ERROR "the books end on cash below 0: '${books}'\n${all}")
endif()
# The store on disk.
if(SQLITE3)
  set(keys "'IsTutorialCompleted'")
  foreach(id ${steps})
    string(APPEND keys ",'${id}'")
  endforeach()
  store_rows("SELECT COUNT(*) FROM settings WHERE key IN (${keys}) AND value = 1;" ones)
  if(NOT ones EQUAL 38)
    message(FATAL_ERROR "the store holds ${ones} of the 38 keys at 1")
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
