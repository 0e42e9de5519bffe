# The checks of the checkout that CI would otherwise be the first to make,
# in the quick loop. CASE says which:
#
#   layout: every C, C++ and header file that git tracks is laid out as
#     clang-format, with the tree's .clang-format, lays it out.
#   tracked: git tracks every file of the checkout that it does not
#     ignore, as the clones that the release and register tests take hold
#     only what git tracks: a new break entry not added would fail every
#     entry there.
#
# cmake -DFACTS=... -DCASE=... -P checkout.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require(CASE)

require_checkout("the checkout's files are those that git tracks")

if(CASE STREQUAL "layout")
  find_program(CLANG_FORMAT clang-format)
  if(NOT CLANG_FORMAT)
    skip("clang-format is missing (on Debian: apt-get install clang-format)")
  endif()
  run("listing the sources" "${SOURCE_DIR}" "${GIT}" ls-files -- "*.c" "*.cpp" "*.h")
  string(REGEX REPLACE "\n$" "" sources "${out}")
  string(REPLACE "\n" ";" sources "${sources}")
  if(NOT "sample.cpp" IN_LIST sources)
    message(FATAL_ERROR "git lists no sample.cpp among the sources; the listing was misread")
  endif()
  execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${sources}
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format lays these sources out otherwise; run clang-format -i "
                        "on them:\n${output}")
  endif()
elseif(CASE STREQUAL "tracked")
  run("listing the untracked files" "${SOURCE_DIR}" "${GIT}" ls-files --others
      --exclude-standard)
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "git does not track these files, which the clones of the release and "
                        "register tests leave out; git add them, or ignore them:\n${out}")
  endif()
else()
  message(FATAL_ERROR "CASE must be layout or tracked, not ${CASE}")
endif()
