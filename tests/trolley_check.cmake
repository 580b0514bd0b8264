# The pallet trolley driven to the storage area and back: exit 0 and the drive's log line.
#   cmake -DSORTYARD=path -P trolley_check.cmake
execute_process(COMMAND "${SORTYARD}" --headless --autoplay trolley
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "trolley exited with ${code}\n${all}")
endif()
if(NOT all MATCHES "trolley: drove [0-9]+\\.[0-9]+ m, top speed [0-9]+\\.[0-9]+ m/s")
  message(FATAL_ERROR "no drive line on the log\n${all}")
endif()
# A torque report per frame would drown the log.
if(all MATCHES "torque")
  message(FATAL_ERROR "the trolley logs its torque\n${all}")
endif()
