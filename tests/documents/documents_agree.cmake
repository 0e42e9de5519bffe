# Expects the documents to agree with the files that they describe, and
# to say each thing once:
#   - the line length that .clang-format's own comment and CONTRIBUTING.md
#     give is its ColumnLimit;
#   - CONTRIBUTING.md names every setting that cmake/Options.cmake
#     defines, as `NAME`;
#   - the warning list stands in cmake/Warnings.cmake alone: no document,
#     module, preset or script of the build names one of its warnings (the
#     tests, which list what they expect, and the register aside);
#   - the release's two READMEs hold the README's text from its Usage to
#     the end of its Exit status and messages, word for word and nothing
#     else in its place, with the program named as each release runs it;
#   - "strict" means no test may skip: no preset is named for it, and no
#     document speaks of strict presets;
#   - no document counts the processors, which the README's table lists.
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
file(GLOB_RECURSE others RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.md" "${SOURCE_DIR}/*.in"
     "${SOURCE_DIR}/*.cmake" "${SOURCE_DIR}/*.json" "${SOURCE_DIR}/CMakeLists.txt"
     "${SOURCE_DIR}/.ci/run" "${SOURCE_DIR}/bench/*" "${SOURCE_DIR}/fuzz/*.cpp"
     "${SOURCE_DIR}/sanitize/*")
list(FILTER others EXCLUDE REGEX "^(build[^/]*|tests|\\.git)/")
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
  string(FIND "${text}" "\n## Usage\n" start)
  string(FIND "${text}" "\n## Exit status and messages\n" last)
  set(copied "")
  if(NOT start EQUAL -1 AND NOT last EQUAL -1)
    math(EXPR start "${start} + 1")
    math(EXPR last "${last} + 1")
    string(SUBSTRING "${text}" ${last} -1 tail)
    string(FIND "${tail}" "\n## " end)
    math(EXPR length "${last} - ${start} + ${end}")
    if(end EQUAL -1)
      set(length -1)
    endif()
    string(SUBSTRING "${text}" ${start} ${length} copied)
    string(STRIP "${copied}" copied)
  endif()
  if(NOT copied STREQUAL expected)
    string(APPEND failed "\n  ${document} does not hold the README's text from Usage to Exit "
           "status and messages, and only that, with ${command} for the program")
  endif()
endforeach()

file(READ "${SOURCE_DIR}/CMakePresets.json" presets)
string(TOLOWER "${presets}" lower_presets)
if(lower_presets MATCHES "strict")
  string(APPEND failed "\n  CMakePresets.json uses \"strict\", which means only that no test may "
         "skip, and no preset sets that")
endif()
file(GLOB documents RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.md" "${SOURCE_DIR}/packaging/*.in"
     "${SOURCE_DIR}/sample.1.in")
foreach(document IN LISTS documents)
  file(READ "${SOURCE_DIR}/${document}" text)
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  string(TOLOWER "${text}" text)
  if(text MATCHES "strict presets?[^a-z]")
    string(APPEND failed "\n  ${document} speaks of strict presets")
  endif()
  if(text MATCHES "(one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|[0-9]+) (other )?processors")
    string(APPEND failed "\n  ${document} counts the processors: \"${CMAKE_MATCH_0}\"")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "The documents disagree with the files:${failed}")
endif()
