# The Gameplay scene drawn through an OpenGL ES 3.0 context in a virtual display: the run must
# say it got an ES context, exit 0 and write a screenshot with a picture in it (a frame of one
# colour compresses to a few kilobytes).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${SORTYARD} --gles --scene Gameplay --frames 30
          --data-dir ${WORK}/data --screenshot ${WORK}/frame.png
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT exit_code EQUAL 0)
  message(FATAL_ERROR "exit ${exit_code}\n${out}\n${err}")
endif()
if(NOT "${out}${err}" MATCHES "renderer: OpenGL ES ")
  message(FATAL_ERROR "no OpenGL ES context was made:\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK}/frame.png)
  message(FATAL_ERROR "no screenshot written")
endif()
file(SIZE ${WORK}/frame.png size)
if(size LESS 40000)
  message(FATAL_ERROR "the screenshot is nearly empty (${size} bytes)")
endif()
