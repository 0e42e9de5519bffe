# Installs the build tree BUILD_DIR under a fresh prefix and expects the
# program and its man page at their usual places there, and nothing else.
#
# cmake -DFACTS=... -DWORK_DIR=... -P install.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

run("install" "${BUILD_DIR}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}")

function(expect_installed installed original)
  takes_arguments(expect_installed 2 ${ARGC})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                          "${WORK_DIR}/${installed}" "${original}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${WORK_DIR}/${installed} is missing or differs from ${original}")
  endif()
endfunction()

expect_installed(bin/sample "${PROGRAM}")
expect_installed(share/man/man1/sample.1 "${MAN_PAGE}")

file(GLOB_RECURSE installed RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
list(SORT installed)
if(NOT installed STREQUAL "bin/sample;share/man/man1/sample.1")
  message(FATAL_ERROR "the prefix holds ${installed}")
endif()

