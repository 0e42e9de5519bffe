# Runs the fuzz target TARGET for SECONDS, mutating its seeds (CORPUS) into
# a scratch corpus, not into the committed seeds, and expects libFuzzer's
# verdict: no crash, leak or run over the timeout (its status 0, and no
# input left in the artifacts folder), after a run that lasted its time and
# tried more inputs than the seeds.
#
# cmake -DFACTS=... -DTARGET=... -DCORPUS=... -DSECONDS=... -DWORK_DIR=... -P fuzz_bounded_run.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(TARGET CORPUS SECONDS WORK_DIR)

file(MAKE_DIRECTORY "${WORK_DIR}/corpus" "${WORK_DIR}/artifacts")
execute_process(COMMAND "${TARGET}" -max_total_time=${SECONDS} -timeout=10
                        "-artifact_prefix=${WORK_DIR}/artifacts/" "${WORK_DIR}/corpus" "${CORPUS}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB artifacts "${WORK_DIR}/artifacts/*")
file(GLOB seeds "${CORPUS}/*")
list(LENGTH seeds seed_count)
set(failed "")
if(NOT result EQUAL 0 OR artifacts)
  string(APPEND failed "\n  it ends with ${result}, leaving ${artifacts}")
elseif(NOT output MATCHES "\nDone ([0-9]+) runs in ([0-9]+) second")
  string(APPEND failed "\n  libFuzzer says of no run done")
elseif(CMAKE_MATCH_2 LESS SECONDS OR NOT CMAKE_MATCH_1 GREATER seed_count)
  string(APPEND failed "\n  it ran ${CMAKE_MATCH_1} inputs in ${CMAKE_MATCH_2} s, not more than "
         "the ${seed_count} seeds in ${SECONDS} s")
endif()
if(failed)
  string(REGEX REPLACE "^(.*\n)?(.{0,4000})$" "\\2" output "${output}")
  message(FATAL_ERROR "${TARGET} fails a run of ${SECONDS} s:${failed}\n${output}")
endif()
