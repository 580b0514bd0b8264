# A rewarded ad watched for cash through the binary, then what the run left on disk:
#   cmake -DSORTYARD=path -DDATA_DIR=dir -DSQLITE3=path -P ads_run_check.cmake
# The first run is asked about ads and watches a rewarded ad to the end (and closes the next
# early); its impressions are in the analytics file with their six parameters in order and the
# answer is in the store. A second run on the same store is not asked again.
include(${CMAKE_CURRENT_LIST_DIR}/scenario_check.cmake)

file(REMOVE_RECURSE "${DATA_DIR}")
run(rewarded-cash)
file(READ "${DATA_DIR}/analytics.jsonl" log)
set(want "\"name\":\"ad_impression\",\"params\":{\"ad_platform\":\"LocalMediation\",\"ad_source\":\"LocalNetwork\",\"ad_unit_name\":\"9e8d7c6b5a493827\",\"ad_format\":\"REWARDED\",\"value\":\"0.02\",\"currency\":\"USD\"}")
string(FIND "${log}" "${want}" at)
if(at LESS 0)
  message(FATAL_ERROR "no rewarded impression with its six parameters in the analytics:\n${log}")
endif()
store_value(OnConsentGranted consent)
if(NOT consent STREQUAL "1")
  message(FATAL_ERROR "store: OnConsentGranted is '${consent}'")
endif()
execute_process(COMMAND "${SORTYARD}" --headless --autoplay rewarded-cash --data-dir "${DATA_DIR}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT "${out}${err}" MATCHES "step 'ad question shown' failed")
  message(FATAL_ERROR "the second run was asked about ads again (exit ${code})\n${out}${err}")
endif()
