# The pallet trolley driven to the storage area and back: the run passes and logs its drive.
#   cmake -DSORTYARD=path -P trolley_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)

run(trolley)
if(NOT all MATCHES "trolley: drove [0-9]+\\.[0-9]+ m, top speed [0-9]+\\.[0-9]+ m/s")
  message(FATAL_ERROR "no drive line on the log\n${all}")
endif()
# A torque report per frame would drown the log.
if(all MATCHES "torque")
  message(FATAL_ERROR "the trolley logs its torque\n${all}")
endif()
