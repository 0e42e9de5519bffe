# Expects groff to format the man page MAN_PAGE without a warning, the page to
# name what a user sets and gets, and its header to carry the project's
# VERSION. The messages are checked against what the program prints, by
# the documentation tests.
#
# cmake -DFACTS=... -P man_page.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
set(PAGE "${MAN_PAGE}")

execute_process(COMMAND "${GROFF}" -man -ww -z "${PAGE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "groff -man -ww -z ${PAGE}: status ${result}\n${out}")
endif()

# A long line length keeps each name on one line of the rendered text.
execute_process(COMMAND "${GROFF}" -man -Tascii -P-cbu -rLL=200n "${PAGE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "groff -Tascii ${PAGE} failed: ${err}")
endif()
# SEE ALSO names the tools that the examples use.
foreach(expected IN ITEMS "OUTPUT_DIR" "sample ${VERSION}" "encrypted_output.txt"
                          "ENCRYPTION_KEY" "SEE ALSO" "od(1)" "mktemp(1)" "cmake(1)"
                          "bash(1)")
  string(FIND "${text}" "${expected}" position)
  if(position EQUAL -1)
    message(FATAL_ERROR "${PAGE} does not show \"${expected}\":\n${text}")
  endif()
endforeach()
