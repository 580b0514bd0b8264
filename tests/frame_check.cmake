# One drawn-frame check: the game under xvfb-run on a screen of SCREEN (WxH) with ARGS and
# --screenshot, then frame_check on the picture (its size must be SIZE).
#   cmake -DXVFB_RUN=.. -DSCREEN=2400x1080 -DSIZE=2400x1080 -DSORTYARD=.. -DCHECK=.. -DWORK=dir
#         "-DARGS=a;b;c" -P frame_check.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(shot "${WORK}/frame.png")
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 ${SCREEN}x24" ${SORTYARD} ${ARGS} --data-dir ${WORK}/data
                        --log-level warning --screenshot ${shot}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game exited with ${code}\n${out}${err}")
endif()
execute_process(COMMAND ${CHECK} ${shot} ${SIZE} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "frame_check failed on ${shot}")
endif()
