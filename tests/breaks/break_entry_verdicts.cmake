# Runs made-up entries of the register (break_entry.cmake) on a tiny tree
# of its own, a git checkout whose checks and targets pass or fail as a
# file of it, state.txt, says, or whatever it says. Each entry changes that
# file from "sound" to "broken"; what it names decides its verdict:
#
#   a check that passes without the entry and fails with it: it holds;
#   a check that fails, or skips, without the entry: it fails, and says
#     that the check already fails without the entry;
#   a check that passes with it too: it fails, unnoticed;
#   a build that fails with it alone: it holds;
#   a build that fails without it: it fails, and says so.
#
# And an entry that changes the answer of a probe, which a module of
# cmake/ caches, holds: the tree is configured afresh after the change.
#
# cmake -DFACTS=... -DWORK_DIR=... -P break_entry_verdicts.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require(WORK_DIR)
find_program(GIT git)
if(NOT GIT)
  skip("git is missing, and the register runs its entries in clones")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
set(tree "${WORK_DIR}/tree")
file(MAKE_DIRECTORY "${tree}")

file(WRITE "${tree}/state.txt" "sound\n")
file(WRITE "${tree}/state.cmake" [[
file(READ "${STATE}" state)
if(state MATCHES "broken")
  message(FATAL_ERROR "the state is broken")
endif()
]])
file(WRITE "${tree}/broken.txt" "broken\n")
file(MAKE_DIRECTORY "${tree}/cmake")
file(WRITE "${tree}/cmake/Probe.cmake" [[
set(made_up_answer sound CACHE STRING "The answer of a made-up probe")
file(WRITE "${CMAKE_BINARY_DIR}/answer.txt" "${made_up_answer}\n")
]])
file(WRITE "${tree}/CMakeLists.txt" [[
cmake_minimum_required(VERSION 3.25)
project(made_up NONE)
include(cmake/Probe.cmake)
enable_testing()
set(script -P "${CMAKE_CURRENT_SOURCE_DIR}/state.cmake")
set(state "-DSTATE=${CMAKE_CURRENT_SOURCE_DIR}/state.txt" ${script})
add_test(NAME MadeUp.ReadsTheState COMMAND "${CMAKE_COMMAND}" ${state})
add_test(NAME MadeUp.ReadsTheAnswer
         COMMAND "${CMAKE_COMMAND}" "-DSTATE=${CMAKE_BINARY_DIR}/answer.txt" ${script})
add_test(NAME MadeUp.AlwaysFails COMMAND "${CMAKE_COMMAND}" -E false)
add_test(NAME MadeUp.AlwaysPasses COMMAND "${CMAKE_COMMAND}" -E true)
add_test(NAME MadeUp.AlwaysSkips COMMAND "${CMAKE_COMMAND}" -E echo "SKIP: made up")
set_tests_properties(MadeUp.AlwaysSkips PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP: ")
add_custom_target(reads_the_state COMMAND "${CMAKE_COMMAND}" ${state})
add_custom_target(never_builds
                  COMMAND "${CMAKE_COMMAND}" "-DSTATE=${CMAKE_CURRENT_SOURCE_DIR}/broken.txt"
                          ${script})
]])
run("git init" "${tree}" "${GIT}" init --quiet)
run("git add" "${tree}" "${GIT}" add .)
run("git commit" "${tree}" "${CMAKE_COMMAND}" -E env
    GIT_AUTHOR_NAME=sample-tests GIT_AUTHOR_EMAIL=sample-tests@sample.invalid
    GIT_COMMITTER_NAME=sample-tests GIT_COMMITTER_EMAIL=sample-tests@sample.invalid
    "${GIT}" commit --quiet -m "A made-up tree")
# The made-up tree stands for this one, on this machine's own toolchain.
set(facts "${WORK_DIR}/facts.cmake")
file(WRITE "${facts}" "include(\"${FACTS}\")\nset(SOURCE_DIR \"${tree}\")\n"
     "set(TOOLCHAIN_FILE \"\")\nset(CROSS_TRIPLET \"\")\nset(CROSS_PROCESSOR \"\")\n")

set(failed "")
# entry(header path expected): runs an entry with the header that changes
# "sound" in the file path to "broken", and expects it to hold where
# expected is empty, and otherwise to fail with words that match expected.
function(entry header path expected)
  set(file "${WORK_DIR}/made-up.break")
  file(WRITE "${file}" "A made-up entry.\n${header}\n\nChange: ${path}\nsound\nTo:\nbroken\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${facts}" "-DENTRY=${file}"
                          "-DWORK_DIR=${WORK_DIR}/entry"
                          -P "${CMAKE_CURRENT_LIST_DIR}/break_entry.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failed "\n  the entry with \"${header}\" did not hold (${result}):\n${output}")
    endif()
  elseif(result EQUAL 0 OR NOT folded MATCHES "${expected}")
    string(APPEND failed "\n  the entry with \"${header}\" did not fail saying \"${expected}\" "
           "(${result}):\n${output}")
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}/entry")
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

entry("Fails: ^MadeUp\\.ReadsTheState$" state.txt "")
entry("Fails: ^MadeUp\\.AlwaysFails$" state.txt
      "MadeUp\\.AlwaysFails already fails without the entry")
entry("Fails: ^MadeUp\\.AlwaysSkips$" state.txt
      "MadeUp\\.AlwaysSkips already fails without the entry")
entry("Fails: ^MadeUp\\.(AlwaysPasses|ReadsTheState)$" state.txt
      "went unnoticed by checks that it names, which passed: MadeUp\\.AlwaysPasses ")
entry("Fails: build\nDiagnostic: the state is broken\nBuild: reads_the_state" state.txt "")
entry("Fails: build\nDiagnostic: the state is broken\nBuild: never_builds" state.txt
      "the build already fails without the entry")
entry("Fails: ^MadeUp\\.ReadsTheAnswer$" cmake/Probe.cmake "")
if(failed)
  message(FATAL_ERROR "An entry's verdict does not follow from its checks with and without "
                      "it:${failed}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
