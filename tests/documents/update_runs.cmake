# Holds the runs of update-documents, RUNS (between commas, each script and
# its options, between bars), to the tests of this tree that run a
# document, those named Documents.*RunsAsItStands or *RunAsTheyStand: each
# run is the script and options of exactly one of them, and each of them is
# given by exactly one run, so that no document is brought up to date twice
# and none is left as it was; and the command that a stale document's
# failure names builds a build preset and a target that there are.
#
# cmake -DFACTS=... -DWORK_DIR=... -DRUNS=... -P update_runs.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR RUNS)

tests_json("${BUILD_DIR}" json)
test_commands("${json}" "^Documents\\.[A-Za-z]+(RunsAsItStands|RunAsTheyStand)$" documents)
if(documents STREQUAL "")
  message(FATAL_ERROR "The tree ${BUILD_DIR} registers no test that runs a document")
endif()

# given(run test var): var is TRUE where the test's command runs the run's
# script with each of the run's options.
function(given run test var)
  string(REPLACE "|" ";" options "${run}")
  list(POP_FRONT options script)
  set(command "${command_of_${test}}")
  set(${var} FALSE PARENT_SCOPE)
  string(REGEX REPLACE "([][+.*?^$()\\\\|])" "\\\\\\1" script "${script}")
  if(NOT command MATCHES "(^|;)-DSCRIPT=[^;]*/${script}(;|$)")
    return()
  endif()
  foreach(option IN LISTS options)
    if(NOT option IN_LIST command)
      return()
    endif()
  endforeach()
  set(${var} TRUE PARENT_SCOPE)
endfunction()

set(failed "")
string(REPLACE "," ";" runs "${RUNS}")
foreach(test IN LISTS documents)
  set(given_by_${test} "")
endforeach()
foreach(run IN LISTS runs)
  set(tests "")
  foreach(test IN LISTS documents)
    given("${run}" ${test} is)
    if(is)
      list(APPEND tests ${test})
      list(APPEND given_by_${test} "${run}")
    endif()
  endforeach()
  list(LENGTH tests matched)
  if(NOT matched EQUAL 1)
    string(APPEND failed "\n  the run ${run} is that of ${matched} tests: ${tests}")
  endif()
endforeach()
foreach(test IN LISTS documents)
  list(LENGTH given_by_${test} matched)
  if(NOT matched EQUAL 1)
    string(APPEND failed "\n  ${test} is run ${matched} times: ${given_by_${test}}")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/cram.cmake")
if(NOT update_documents_command MATCHES "^cmake --build --preset ([^ ]+) --target ([^ ]+)$")
  message(FATAL_ERROR "cram.cmake names its update command otherwise than this script reads it: "
                      "${update_documents_command}")
endif()
set(preset "${CMAKE_MATCH_1}")
set(target "${CMAKE_MATCH_2}")
preset_names("${SOURCE_DIR}" buildPresets build_presets)
if(NOT preset IN_LIST build_presets)
  string(APPEND failed "\n  `${update_documents_command}` names no build preset of CMakePresets.json")
endif()
tree_targets("${BUILD_DIR}" targets)
if(NOT target IN_LIST targets)
  string(APPEND failed "\n  `${update_documents_command}` names no target of ${BUILD_DIR}")
endif()
if(failed)
  message(FATAL_ERROR "update-documents does not run each document that a test runs, once:"
          "${failed}")
endif()
