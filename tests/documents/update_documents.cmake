# Brings every document up to date: runs each where its test runs it, with
# UPDATE on (cram.cmake), so that what its commands print goes into it, or,
# for one made from another file, the file to edit is named. RUNS holds,
# between commas, each script and its options, between bars. A document that cannot run
# here fails, as a skip would leave it as it was. Each runs as its test
# does, in an emptied folder of its own.
#
# cmake -DFACTS=... -DWORK_DIR=... -DRUNS=... -P update_documents.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR RUNS)
file(REMOVE_RECURSE "${WORK_DIR}")

set(failed "")
set(index 0)
string(REPLACE "," ";" runs "${RUNS}")
foreach(item IN LISTS runs)
  string(REPLACE "|" ";" item "${item}")
  list(POP_FRONT item script)
  math(EXPR index "${index} + 1")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${FACTS}" "-DWORK_DIR=${WORK_DIR}/${index}"
                          "-DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/${script}" -DUPDATE=ON ${item}
                          -P "${CMAKE_CURRENT_LIST_DIR}/../harness/script_test.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  message("${output}")
  if(NOT result EQUAL 0 OR output MATCHES "(^|\n)SKIP: ")
    list(JOIN item " " options)
    string(APPEND failed "\n  ${script} ${options}")
  endif()
endforeach()
if(NOT failed STREQUAL "")
  message(FATAL_ERROR "These documents are not up to date, for the reasons above:${failed}")
endif()
