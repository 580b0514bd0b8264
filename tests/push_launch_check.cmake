# The game started from a push notification, with two more messages waiting in its inbox
# (one opened from its notification, one not): each opening is reported once in the analytics
# file, and a later run started normally reports nothing more.
#   cmake -DSORTYARD=path -DWORK=dir -P push_launch_check.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data/inbox")
file(WRITE "${WORK}/data/inbox/a.json" "{\"messageId\": \"inbox-opened\", \"opened\": true}")
file(WRITE "${WORK}/data/inbox/b.json" "{\"messageId\": \"inbox-live\"}")
function(run)
  execute_process(COMMAND "${SORTYARD}" --headless --scene "Main Menu" --seconds 3 --data-dir "${WORK}/data" ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "exit code ${code}, expected 0\n${out}${err}")
  endif()
endfunction()
run(--push promo-1)
run()
file(STRINGS "${WORK}/data/analytics.jsonl" opens REGEX "notification_open")
list(LENGTH opens count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected 2 notification_open events, got ${count}:\n${opens}")
endif()
list(GET opens 0 first)
list(GET opens 1 second)
if(NOT first MATCHES "\"message_id\":\"promo-1\"" OR NOT second MATCHES "\"message_id\":\"inbox-opened\"")
  message(FATAL_ERROR "unexpected notification_open events:\n${first}\n${second}")
endif()
