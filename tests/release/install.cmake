# Installs the build tree BUILD_DIR under a fresh prefix and expects the
# program and its man page at their usual places there, and nothing else;
# and the README's Install section to name, between its install and
# uninstall commands, exactly the files installed, and their number.
#
# cmake -DFACTS=... -DWORK_DIR=... -P install.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require(WORK_DIR)

file(REMOVE_RECURSE "${WORK_DIR}")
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

file(READ "${README}" readme)
if(NOT readme MATCHES "\n## Install\n\n    cmake --install [^\n]+\n\n(.*)\n\n    xargs ")
  message(FATAL_ERROR "${README} has no Install section that this script can read")
endif()
set(section "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "`(bin|share|lib|etc|include)/[^`]+`" named "${section}")
list(TRANSFORM named REPLACE "`" "")
list(SORT named)
if(NOT named STREQUAL installed)
  message(FATAL_ERROR "the README says that the install puts ${named} under the prefix, but it "
                      "puts ${installed}")
endif()
list(LENGTH installed count)
set(number_words one two three four five six)
math(EXPR index "${count} - 1")
list(GET number_words ${index} number)
string(REGEX REPLACE "[ \n]+" " " section "${section}")
if(NOT section MATCHES "remove the ${number} files")
  message(FATAL_ERROR "the README's Install section does not say to remove the ${number} files "
                      "that the install puts there")
endif()
