# The README's test command, which the tests cannot run from within
# themselves, takes as many jobs as the machine has cores, unless the
# reader's settings say otherwise: run as the README shows it, with a
# cmake on PATH that shows what it is given. CI runs the same line, taken
# from the README.
#
# cmake -DFACTS=... -DWORK_DIR=... -P test_command.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

readme_test_command(test_command)
file(MAKE_DIRECTORY "${WORK_DIR}/shows")
file(WRITE "${WORK_DIR}/shows/cmake"
     "#!/bin/sh\necho \"$CTEST_PARALLEL_LEVEL $CMAKE_BUILD_PARALLEL_LEVEL $*\"\n")
file(CHMOD "${WORK_DIR}/shows/cmake" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run("nproc" "${WORK_DIR}" nproc)
string(STRIP "${out}" cores)
set(failed "")
foreach(given IN ITEMS "" "3 5")
  set(env --unset=CTEST_PARALLEL_LEVEL --unset=CMAKE_BUILD_PARALLEL_LEVEL)
  set(expected "${cores} ${cores}")
  if(NOT given STREQUAL "")
    set(env CTEST_PARALLEL_LEVEL=3 CMAKE_BUILD_PARALLEL_LEVEL=5)
    set(expected "3 5")
  endif()
  run("the README's test command" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env ${env}
      "PATH=${WORK_DIR}/shows:$ENV{PATH}" sh -c "${test_command}")
  if(NOT out STREQUAL "${expected} --workflow --preset test\n")
    string(APPEND failed "\n  with \"${given}\" set, it runs cmake with the jobs and words ${out}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "The README's test command, ${test_command}, does not take the jobs that "
                      "it says:${failed}")
endif()
