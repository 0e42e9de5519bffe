# Expects the documents to agree with the files that they describe, and
# to say each thing once:
#   - the line length that .clang-format's own comment and CONTRIBUTING.md
#     give is its ColumnLimit;
#   - CONTRIBUTING.md names every setting that cmake/Options.cmake
#     defines, as `NAME`;
#   - the warning list stands in cmake/Warnings.cmake alone: no other
#     document or module names one of its warnings;
#   - the release's two READMEs hold the README's text from its Usage to
#     the end of its Exit status and messages, word for word, with the
#     program named as each release runs it.
#
# cmake -DFACTS=... -P documents_agree.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")

set(failed "")
file(READ "${SOURCE_DIR}/.clang-format" style)
file(READ "${SOURCE_DIR}/CONTRIBUTING.md" contributing)
if(NOT style MATCHES "\nColumnLimit: ([0-9]+)\n")
  message(FATAL_ERROR ".clang-format sets no ColumnLimit")
endif()
set(limit ${CMAKE_MATCH_1})
if(NOT style MATCHES "^#[^\n]*(\n#[^\n]*)* ${limit} columns")
  string(APPEND failed "\n  .clang-format's comment does not give its limit of ${limit} columns")
endif()
if(NOT contributing MATCHES "[ \n]${limit} columns")
  string(APPEND failed "\n  CONTRIBUTING.md does not give the limit of ${limit} columns")
endif()
file(READ "${SOURCE_DIR}/cmake/Options.cmake" options)
string(REGEX MATCHALL "\n(sample_option|option|set)\\((SAMPLE_[A-Z_]+)" settings "${options}")
list(TRANSFORM settings REPLACE "^.*\\(" "")
if(settings STREQUAL "")
  message(FATAL_ERROR "cmake/Options.cmake defines no setting that this script can read")
endif()
foreach(name IN LISTS settings)
  string(FIND "${contributing}" "`${name}`" at)
  if(at EQUAL -1)
    string(APPEND failed "\n  CONTRIBUTING.md does not name the setting `${name}`")
  endif()
endforeach()

file(READ "${SOURCE_DIR}/cmake/Warnings.cmake" warnings_module)
string(REGEX REPLACE "#[^\n]*" "" warnings_code "${warnings_module}")
string(REGEX MATCHALL "-W[a-z0-9=-]+" warnings "${warnings_code}")
if(warnings STREQUAL "")
  message(FATAL_ERROR "cmake/Warnings.cmake lists no warning that this script can read")
endif()
file(GLOB others RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.md" "${SOURCE_DIR}/cmake/*.cmake")
list(REMOVE_ITEM others cmake/Warnings.cmake)
foreach(other IN LISTS others)
  file(READ "${SOURCE_DIR}/${other}" text)
  foreach(warning IN LISTS warnings)
    string(REGEX REPLACE "([+.])" "\\\\\\1" pattern "${warning}")
    if(text MATCHES "${pattern}([^a-z0-9=-]|$)")
      string(APPEND failed "\n  ${other} names ${warning}, which cmake/Warnings.cmake lists")
    endif()
  endforeach()
endforeach()

file(READ "${README}" readme)
if(NOT readme MATCHES "\n(## Usage\n.*\n## Exit status and messages\n)")
  message(FATAL_ERROR "${README} has no sections Usage and Exit status and messages")
endif()
string(FIND "${readme}" "${CMAKE_MATCH_1}" start)
string(SUBSTRING "${readme}" ${start} -1 shared)
string(FIND "${shared}" "\n## Exit status and messages\n" last)
math(EXPR last "${last} + 1")
string(SUBSTRING "${shared}" ${last} -1 tail)
string(FIND "${tail}" "\n## " end)
if(NOT end EQUAL -1)
  math(EXPR end "${last} + ${end}")
  string(SUBSTRING "${shared}" 0 ${end} shared)
endif()
string(STRIP "${shared}" shared)
foreach(document_and_command IN ITEMS "${ARCHIVE_README}|./bin/sample" "${DEB_README}|sample")
  string(REPLACE "|" ";" document_and_command "${document_and_command}")
  list(GET document_and_command 0 document)
  list(GET document_and_command 1 command)
  string(REPLACE "./build/sample" "${command}" expected "${shared}")
  file(READ "${document}" text)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    string(APPEND failed "\n  ${document} does not hold the README's text from Usage to Exit "
           "status and messages, with ${command} for the program")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "The documents disagree with the files:${failed}")
endif()
