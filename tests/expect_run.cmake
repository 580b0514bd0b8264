# Runs a command and checks its exit code and, optionally, a line in its output:
#   cmake -DEXPECT_EXIT=1 -DEXPECT_OUTPUT=regex -DCOMMAND="a;b;c" -P expect_run.cmake
# -DREJECT_OUTPUT=regex fails when the output matches it; -DFRESH_DIR=dir empties that
# directory first (a data directory that must not carry a previous run's store).
if(DEFINED FRESH_DIR)
  file(REMOVE_RECURSE "${FRESH_DIR}")
endif()
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT code EQUAL EXPECT_EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECT_EXIT}\n${all}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT all MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "output does not match '${EXPECT_OUTPUT}'\n${all}")
endif()
if(DEFINED REJECT_OUTPUT AND all MATCHES "${REJECT_OUTPUT}")
  message(FATAL_ERROR "output has a line matching '${REJECT_OUTPUT}'\n${all}")
endif()
