# Installs the build tree BUILD_DIR under a fresh prefix and expects the
# program and its man page at their usual places there, and nothing else.
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DBINARY=... -DPAGE=... -P install.cmake

foreach(required BUILD_DIR WORK_DIR BINARY PAGE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed:\n${out}")
endif()

function(expect_installed installed original)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                          "${WORK_DIR}/${installed}" "${original}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${WORK_DIR}/${installed} is missing or differs from ${original}")
  endif()
endfunction()

expect_installed(bin/sample "${BINARY}")
expect_installed(share/man/man1/sample.1 "${PAGE}")

file(GLOB_RECURSE installed RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
list(SORT installed)
if(NOT installed STREQUAL "bin/sample;share/man/man1/sample.1")
  message(FATAL_ERROR "the prefix holds ${installed}")
endif()
