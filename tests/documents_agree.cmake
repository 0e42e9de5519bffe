# Expects the documents to agree with the files that they describe: the
# line length that .clang-format's own comment and CONTRIBUTING.md give is
# its ColumnLimit, and CONTRIBUTING.md names every setting that
# cmake/Options.cmake defines, as `NAME`.
#
# cmake -DFACTS=... -P documents_agree.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")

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
if(failed)
  message(FATAL_ERROR "The documents disagree with the files:${failed}")
endif()
