# As root, takes a clone of the tree as it stands that another user owns
# as it stands, as any checkout is taken, where git would refuse it as of
# dubious ownership: a checkout mounted from a user's home, say, in which
# root runs the tests.
#
# cmake -DFACTS=... -DWORK_DIR=... -P checkout_owner.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)
require_root("can make a checkout that another user owns")
tree_as_it_stands(commit)
clone_tree(${commit} "${WORK_DIR}/clone")
run("chown" "${WORK_DIR}" chown -R 65534:65534 "${WORK_DIR}/clone")
file(WRITE "${WORK_DIR}/snapshot.cmake"
     "include(\"${CMAKE_CURRENT_LIST_DIR}/script_support.cmake\")\n"
     "set(SOURCE_DIR \"${WORK_DIR}/clone\")\nset(REQUIRE_ALL OFF)\n"
     "tree_as_it_stands(taken)\nmessage(\"taken: \${taken}\")\n")
# Without what this script gave git, so that the one run gives its own.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=GIT_CONFIG_COUNT --unset=GIT_CONFIG_GLOBAL
                        "${CMAKE_COMMAND}" "-DFACTS=${FACTS}" -P "${WORK_DIR}/snapshot.cmake"
                WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# What it printed is shown below, where its own skip line would make CTest
# count this test's failure as a skip.
string(REPLACE "SKIP: " "skipped: " output "${output}")
if(NOT result EQUAL 0 OR NOT output MATCHES "taken: ${commit}\n")
  message(FATAL_ERROR "a checkout that another user owns was not taken as it stands, as "
                      "${commit} (${result}):\n${output}")
endif()
