# Runs made-up entries of the register (break_entry.cmake) on a tiny tree
# of its own, a git checkout whose checks and targets pass or fail as a
# file of it, state.txt, says, or whatever it says. Each entry changes
# "sound" to "broken" in that file, or in a module of the tree's cmake/;
# what it names decides its verdict:
#
#   a check that passes without the entry and fails with it: it holds;
#   a check that fails, or skips, without the entry: it fails, and says
#     that the check already fails without the entry;
#   a check that passes with it too: it fails, unnoticed;
#   a build that fails with it alone: it holds;
#   a build that fails without it: it fails, and says so;
#   a check of a probe's answer, which the module caches, that the entry
#     changes: it holds, as the broken tree is configured from nothing;
#   a check that failed for want of a tool, once the tool is installed:
#     in the same run it reads what the tree without it showed, and still
#     fails, where in a later run it looks again, and holds;
#   two entries at once whose check already fails: both say so, the one
#     that went on with its broken tree while the other recorded too.
#
# cmake -DFACTS=... -DWORK_DIR=... -P break_entry_verdicts.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
require_program(GIT git git ", and the register runs its entries in clones")
set(tree "${WORK_DIR}/tree")
file(MAKE_DIRECTORY "${tree}")

file(WRITE "${tree}/state.txt" "sound\n")
file(WRITE "${tree}/state.cmake" [[
file(READ "${STATE}" state)
if(state MATCHES "broken")
  message(FATAL_ERROR "the state is broken")
endif()
if(DEFINED TOOL AND NOT EXISTS "${TOOL}")
  message(FATAL_ERROR "the tool is missing")
endif()
]])
file(WRITE "${tree}/broken.txt" "broken\n")
file(WRITE "${tree}/tool_cases.cmake" [[
if(EXISTS "${tool}")
  add_test(MadeUp.CaseOfTheTool "${tool}" ${state})
else()
  add_test(made_up_tool_NOT_BUILT made_up_tool_NOT_BUILT)
endif()
]])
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
add_custom_target(does_nothing COMMAND "${CMAKE_COMMAND}" -E true)
# A tool that the whole build makes, which a check runs, and whose cases
# are listed only once it is built, as GoogleTest's discovery lists a test
# program's, or its placeholder NAME_NOT_BUILT.
set(tool "${CMAKE_BINARY_DIR}/built-tool")
add_custom_target(builds_the_tool ALL COMMAND "${CMAKE_COMMAND}" -E create_symlink
                                              "${CMAKE_COMMAND}" "${tool}")
add_test(NAME MadeUp.RunsTheBuiltTool COMMAND "${tool}" ${state})
add_test(NAME MadeUp.LooksForTheBuiltTool COMMAND "${CMAKE_COMMAND}" "-DTOOL=${tool}" ${state})
file(WRITE "${CMAKE_BINARY_DIR}/tool_cases.cmake"
     "set(tool [=[${tool}]=])\nset(state [=[${state}]=])\n"
     "include([=[${CMAKE_CURRENT_SOURCE_DIR}/tool_cases.cmake]=])\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_BINARY_DIR}/tool_cases.cmake")
add_custom_target(never_builds
                  COMMAND "${CMAKE_COMMAND}" "-DSTATE=${CMAKE_CURRENT_SOURCE_DIR}/broken.txt"
                          ${script})
]])
# The tool stands outside the tree, as an installed one does.
file(APPEND "${tree}/CMakeLists.txt" "add_test(NAME MadeUp.FindsTheTool\n"
     "         COMMAND \"\${CMAKE_COMMAND}\" \"-DTOOL=${WORK_DIR}/tool\" \${state})\n")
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
# entry(header path expected [LATER_RUN]): runs an entry with the header
# that changes "sound" in the file path to "broken", and expects it to hold
# where expected is empty, and otherwise to fail with words that match
# expected. With LATER_RUN, it runs as part of a run of the register of its
# own, from another process than this script.
function(entry header path expected)
  set(file "${WORK_DIR}/made-up.break")
  file(WRITE "${file}" "A made-up entry.\n${header}\n\nChange: ${path}\nsound\nTo:\nbroken\n")
  set(later "")
  if("LATER_RUN" IN_LIST ARGN)
    set(later "${CMAKE_COMMAND}" -E env)
  endif()
  execute_process(COMMAND ${later} "${CMAKE_COMMAND}" "-DFACTS=${facts}" "-DENTRY=${file}"
                          "-DWORK_DIR=${WORK_DIR}/entry" "-DRECORDS=${WORK_DIR}/records"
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
entry("Fails: ^MadeUp\\.FindsTheTool$" state.txt
      "MadeUp\\.FindsTheTool already fails without the entry")
file(WRITE "${WORK_DIR}/tool" "")
entry("Fails: ^MadeUp\\.FindsTheTool$" state.txt
      "MadeUp\\.FindsTheTool already fails without the entry")
entry("Fails: ^MadeUp\\.FindsTheTool$" state.txt "" LATER_RUN)
# Two at once, in clones of their own, from processes of this run.
foreach(at_once IN ITEMS first second)
  file(WRITE "${WORK_DIR}/${at_once}.break"
       "A made-up entry.\nFails: ^MadeUp\\.AlwaysFails$\n\nChange: state.txt\nsound\nTo:\nbroken\n")
  set(${at_once} "${CMAKE_COMMAND}" "-DFACTS=${facts}" "-DENTRY=${WORK_DIR}/${at_once}.break"
      "-DWORK_DIR=${WORK_DIR}/${at_once}" "-DRECORDS=${WORK_DIR}/records-at-once"
      -P "${CMAKE_CURRENT_LIST_DIR}/break_entry.cmake")
endforeach()
# Two commands of one call run at once, both children of this process,
# which their standard error reaches together.
execute_process(COMMAND ${first} COMMAND ${second} RESULTS_VARIABLE results ERROR_VARIABLE output)
string(REGEX MATCHALL "MadeUp\\.AlwaysFails already fails without the entry" said "${output}")
list(LENGTH said count)
if(NOT results MATCHES "^[1-9][0-9]*;[1-9][0-9]*$" OR NOT count EQUAL 2)
  string(APPEND failed "\n  of two entries at once that name a check that already fails, not "
         "both said so (${results}):\n${output}")
endif()

# The same, and what a Build: line too narrow for its checks shows, where
# the entries read one run without any entry (break_without_entries.cmake)
# that built the tree as each Build: line builds it and ran their checks.
set(plain "${WORK_DIR}/plain")
file(MAKE_DIRECTORY "${plain}")
set(plain_list "")
set(plain_cases "")
set(index 0)
# plain(header path expected): an entry as entry() takes it, for the run
# without any entry.
macro(plain header path expected)
  file(WRITE "${plain}/${index}.break"
       "A made-up entry.\n${header}\n\nChange: ${path}\nsound\nTo:\nbroken\n")
  string(APPEND plain_list "${plain}/${index}.break\n")
  list(APPEND plain_cases ${index})
  set(plain_header_${index} "${header}")
  set(plain_expected_${index} "${expected}")
  math(EXPR index "${index} + 1")
endmacro()
plain("Fails: ^MadeUp\\.ReadsTheState$" state.txt "")
plain("Fails: ^MadeUp\\.AlwaysFails$" state.txt
      "MadeUp\\.AlwaysFails already fails without the entry")
plain("Fails: ^MadeUp\\.AlwaysSkips$" state.txt
      "MadeUp\\.AlwaysSkips already fails without the entry")
plain("Fails: ^MadeUp\\.(AlwaysPasses|ReadsTheState)$" state.txt
      "went unnoticed by checks that it names, which passed: MadeUp\\.AlwaysPasses ")
plain("Fails: ^MadeUp\\.Nothing$" state.txt "names no check of the tree")
plain("Fails: build\nDiagnostic: the state is broken\nBuild: reads_the_state" state.txt "")
plain("Fails: build\nDiagnostic: the state is broken\nBuild: never_builds" state.txt
      "the build already fails without the entry")
plain("Fails: ^MadeUp\\.ReadsTheAnswer$" cmake/Probe.cmake "")
plain("Fails: ^MadeUp\\.RunsTheBuiltTool$" state.txt "")
plain("Fails: ^MadeUp\\.CaseOfTheTool$" state.txt "")
plain("Fails: ^MadeUp\\.RunsTheBuiltTool$\nBuild: does_nothing" state.txt
      "are not built: its Build: line leaves out what they need: MadeUp\\.RunsTheBuiltTool")
plain("Fails: ^MadeUp\\.CaseOfTheTool$\nBuild: does_nothing" state.txt
      "are not built: its Build: line leaves out what they need: MadeUp\\.CaseOfTheTool")
# A check that needs more than the Build: line builds, without being a
# test of it, fails without the entry too, rather than for the entry.
plain("Fails: ^MadeUp\\.LooksForTheBuiltTool$" state.txt "")
plain("Fails: ^MadeUp\\.LooksForTheBuiltTool$\nBuild: does_nothing" state.txt
      "MadeUp\\.LooksForTheBuiltTool already fails without the entry")
file(WRITE "${WORK_DIR}/plain.txt" "${plain_list}")
set(record "${WORK_DIR}/plain-records/whole-tree.cmake")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${facts}" "-DENTRIES=${WORK_DIR}/plain.txt"
                        "-DWORK_DIR=${WORK_DIR}/without" "-DRECORD=${record}"
                        -P "${CMAKE_CURRENT_LIST_DIR}/break_without_entries.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  string(APPEND failed "\n  the run without any entry failed (${result}):\n${output}")
endif()
foreach(case IN LISTS plain_cases)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${facts}" "-DENTRY=${plain}/${case}.break"
                          "-DWORK_DIR=${WORK_DIR}/entry" "-DRECORDS=${WORK_DIR}/records"
                          "-DBASELINE=${record}"
                          -P "${CMAKE_CURRENT_LIST_DIR}/break_entry.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  set(header "${plain_header_${case}}")
  set(expected "${plain_expected_${case}}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failed "\n  after the run without any entry, the entry with \"${header}\" "
             "did not hold (${result}):\n${output}")
    endif()
  elseif(result EQUAL 0 OR NOT folded MATCHES "${expected}")
    string(APPEND failed "\n  after the run without any entry, the entry with \"${header}\" "
           "did not fail saying \"${expected}\" (${result}):\n${output}")
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}/entry")
endforeach()
if(failed)
  message(FATAL_ERROR "An entry's verdict does not follow from its checks with and without "
                      "it:${failed}")
endif()
