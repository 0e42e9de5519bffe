# The checks of the checkout that CI would otherwise be the first to make,
# in the quick loop. CASE says which:
#
#   layout: every C, C++ and header file that git tracks is laid out as
#     clang-format, with the tree's .clang-format, lays it out.
#   shell: every shell script that git tracks, a file whose first line
#     starts it with sh or bash, passes shellcheck.
#   tracked: git tracks every file of the checkout that it does not
#     ignore, as the clones that the release and register tests take hold
#     only what git tracks: a new break entry not added would fail every
#     entry there.
#   export: an export of the tree as it stands, made in WORK_DIR, inside
#     this tree's build folder and so inside this checkout, is no checkout
#     to the scripts that need one, which skip there and say why, as their
#     own README run in an export must pass.
#
# cmake -DFACTS=... -DCASE=... [-DWORK_DIR=...] -P checkout.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(CASE)

require_checkout("the checkout's files are those that git tracks")

if(CASE STREQUAL "layout")
  require_program(CLANG_FORMAT clang-format clang-format)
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
elseif(CASE STREQUAL "shell")
  require_program(SHELLCHECK shellcheck shellcheck)
  run("listing the files" "${SOURCE_DIR}" "${GIT}" ls-files)
  string(REPLACE "\n" ";" files "${out}")
  set(scripts "")
  foreach(file IN LISTS files)
    if(file STREQUAL "" OR IS_DIRECTORY "${SOURCE_DIR}/${file}")
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" first LIMIT_COUNT 1 LIMIT_INPUT 128)
    if(first MATCHES "^#! *(/usr)?/bin/(env +)?(ba)?sh( |$)")
      list(APPEND scripts "${file}")
    endif()
  endforeach()
  if(NOT ".ci/run" IN_LIST scripts)
    message(FATAL_ERROR "no .ci/run among the shell scripts; the listing was misread")
  endif()
  execute_process(COMMAND "${SHELLCHECK}" ${scripts} WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "shellcheck finds faults in these shell scripts:\n${output}")
  endif()
elseif(CASE STREQUAL "tracked")
  run("listing the untracked files" "${SOURCE_DIR}" "${GIT}" ls-files --others
      --exclude-standard)
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "git does not track these files, which the clones of the release and "
                        "register tests leave out; git add them, or ignore them:\n${out}")
  endif()
elseif(CASE STREQUAL "export")
  require(WORK_DIR)
  tree_as_it_stands(commit)
  export_tree(${commit} "${WORK_DIR}/export")
  file(WRITE "${WORK_DIR}/needs_a_checkout.cmake"
       "include(\"${CMAKE_CURRENT_LIST_DIR}/script_support.cmake\")\n"
       "set(SOURCE_DIR \"${WORK_DIR}/export\")\nset(REQUIRE_ALL OFF)\n"
       "require_checkout(\"a checkout is needed\")\nmessage(\"taken for a checkout\")\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${FACTS}"
                          -P "${WORK_DIR}/needs_a_checkout.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # Its skip, shown below, would make CTest count this test's failure as one.
  string(REPLACE "SKIP: " "skipped: " output "${output}")
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(NOT result EQUAL 0 OR NOT folded MATCHES "^skipped: .*/export is no git checkout.*, and a checkout is needed $")
    message(FATAL_ERROR "a script that needs a checkout, run on an export inside this "
                        "checkout, did not skip and say why (${result}):\n${output}")
  endif()
else()
  message(FATAL_ERROR "CASE must be layout, tracked or export, not ${CASE}")
endif()
