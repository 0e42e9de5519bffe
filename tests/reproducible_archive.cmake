# Clones the commit at HEAD of SOURCE_DIR to two paths of different
# lengths, and in each, a second or more apart and under different umasks,
# runs the release workflow with SOURCE_DATE_EPOCH unset. The two archives
# ARCHIVE.tar.gz must be byte-identical. The work goes when they are.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DARCHIVE=... -P reproducible_archive.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(SOURCE_DIR WORK_DIR ARCHIVE)

find_program(GIT git)
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --verify HEAD
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT GIT OR NOT result EQUAL 0)
  message("SKIP: ${SOURCE_DIR} is not a git checkout with a commit, or git is missing")
  return()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(archives "")
foreach(tree_umask IN ITEMS "a:022" "second/much-longer-tree-name:077")
  string(REGEX REPLACE ":.*" "" tree "${tree_umask}")
  string(REGEX REPLACE ".*:" "" umask "${tree_umask}")
  set(clone "${WORK_DIR}/${tree}")
  run("git clone" "${WORK_DIR}" "${GIT}" clone --quiet "${SOURCE_DIR}" "${clone}")
  run("the release workflow in ${tree}" "${clone}"
      "${CMAKE_COMMAND}" -E env --unset=SOURCE_DATE_EPOCH sh -c "umask ${umask} && exec \"$0\" --workflow --preset release" "${CMAKE_COMMAND}")
  list(APPEND archives "${clone}/build-release/${ARCHIVE}.tar.gz")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
endforeach()

run("comparing the archives" "${WORK_DIR}" "${CMAKE_COMMAND}" -E compare_files ${archives})
file(REMOVE_RECURSE "${WORK_DIR}")
