# Shows what a document that no longer shows what its commands print
# gives its contributor: a failure with cram's diff, which names the file
# that holds what the commands printed, and that file, whose every line
# the commands printed, ready to replace the document once it is right.
#
# cmake -DFACTS=... -DWORK_DIR=... -P cram_failure.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require(WORK_DIR)
include("${CMAKE_CURRENT_LIST_DIR}/cram.cmake")
require_cram()
file(MAKE_DIRECTORY "${WORK_DIR}/root")
set(document "${WORK_DIR}/a document.md")
file(WRITE "${document}" "A made-up document.\n\n    $ echo printed\n    shown\n")
file(WRITE "${WORK_DIR}/run.cmake"
     "include(\"${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake\")\n"
     "include(\"${CMAKE_CURRENT_LIST_DIR}/cram.cmake\")\nset(REQUIRE_ALL OFF)\n"
     "require_cram()\n"
     "run_with_cram(\"${document}\" 4 \"${WORK_DIR}/root\" \"$ENV{PATH}\")\n")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${FACTS}" "-DWORK_DIR=${WORK_DIR}/run"
                        -P "${WORK_DIR}/run.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " folded "${output}")
set(printed "${WORK_DIR}/run/a document.md.err")
if(result EQUAL 0 OR NOT folded MATCHES "what they printed is in ${WORK_DIR}/run/a document\\.md\\.err")
  message(FATAL_ERROR "A document whose commands print otherwise than it shows does not fail "
                      "naming the file that holds what they printed (${result}):\n${output}")
endif()
file(READ "${printed}" text)
if(NOT text STREQUAL "A made-up document.\n\n    $ echo printed\n    printed\n")
  message(FATAL_ERROR "${printed} does not hold the document as its commands printed it:\n"
                      "${text}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
