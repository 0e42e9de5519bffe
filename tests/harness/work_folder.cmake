# Shows that a script starts in a work folder of its own, named for its
# test, that holds nothing, whatever an earlier run left in it or listed
# there as made outside it: this run leaves a file, a folder and a folder
# made outside, then runs its test's own command, as CTest lists it, once
# more, which must find all three gone.
#
# cmake -DFACTS=... -DTEST_NAME=... -DWORK_DIR=... [-DOUTSIDE=...] -P work_folder.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(TEST_NAME WORK_DIR)

file(GLOB held LIST_DIRECTORIES true "${WORK_DIR}/*")
if(NOT IS_DIRECTORY "${WORK_DIR}" OR held)
  message(FATAL_ERROR "${TEST_NAME} starts in a work folder that is missing or holds what an "
                      "earlier run left: ${held}")
endif()
get_filename_component(folder "${WORK_DIR}" NAME)
if(NOT folder STREQUAL TEST_NAME)
  message(FATAL_ERROR "the work folder of ${TEST_NAME}, ${WORK_DIR}, is not named for it")
endif()
if(DEFINED OUTSIDE)
  if(EXISTS "${OUTSIDE}")
    message(FATAL_ERROR "${OUTSIDE}, which an earlier run made outside its work folder and "
                        "listed there, is still there")
  endif()
  return()
endif()

file(WRITE "${WORK_DIR}/stale" "left by an earlier run\n")
file(WRITE "${WORK_DIR}/stale folder/file" "left by an earlier run\n")
mktemp_outside(outside "/tmp/sample-work-folder.XXXXXX")
# The test's own command, with the folder made outside given to the second
# run, as CTest lists it and runs it: in the folder that registers it,
# where this run started.
set(registering "${CMAKE_CURRENT_BINARY_DIR}")
tests_json("${registering}" json)
string(REPLACE "." "\\." name_pattern "${TEST_NAME}")
test_commands("${json}" "^${name_pattern}$" found)
set(command "${command_of_${TEST_NAME}}")
if(command STREQUAL "")
  message(FATAL_ERROR "CTest lists no ${TEST_NAME} in ${registering}")
endif()
list(INSERT command 1 "-DOUTSIDE=${outside}")
execute_process(COMMAND ${command} WORKING_DIRECTORY "${registering}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXISTS "${outside}")
  file(REMOVE_RECURSE "${outside}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a second run of ${TEST_NAME} met what the first left (${result}):\n"
                      "${output}")
endif()
# The second run passed, so the harness removed the work folder that it
# shares with this one, once it had seen that it held no tree; this run's
# own check needs the folder again.
if(EXISTS "${WORK_DIR}")
  message(FATAL_ERROR "the second run of ${TEST_NAME} passed, yet its work folder is still there")
endif()
file(MAKE_DIRECTORY "${WORK_DIR}")
