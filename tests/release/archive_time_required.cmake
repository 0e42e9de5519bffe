# Packs a copy of the tracked files of the tree as it stands, without .git
# and without the commit time that a `git archive` export records, and
# without SOURCE_DATE_EPOCH, where nothing gives the archive's entries a
# time: packaging must stop, make no archive and say to set
# SOURCE_DATE_EPOCH. With it set, the same copy packs at that time.
#
# cmake -DFACTS=... -DWORK_DIR=... -P archive_time_required.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

tree_as_it_stands(commit)
set(exported "${WORK_DIR}/export")
# A copy, as an export would be if git wrote no time into it.
clone_tree(${commit} "${exported}")
file(REMOVE_RECURSE "${exported}/.git")
set(archive "${exported}/build-${RELEASE_PRESET}/${ARCHIVE}.tar.gz")

run("configuring ${RELEASE_PRESET}" "${exported}" "${CMAKE_COMMAND}" --preset ${RELEASE_PRESET})
run("building ${RELEASE_PRESET}" "${exported}" "${CMAKE_COMMAND}" --build --preset ${RELEASE_PRESET})
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=SOURCE_DATE_EPOCH
                        "${CMAKE_CPACK_COMMAND}" --preset ${RELEASE_PRESET}
                WORKING_DIRECTORY "${exported}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# CMake folds the lines of its messages.
string(REGEX REPLACE "[ \n]+" " " folded "${output}")
file(GLOB made "${exported}/build-${RELEASE_PRESET}/*.tar.gz")
if(result EQUAL 0 OR NOT made STREQUAL "")
  message(FATAL_ERROR "packing the export without SOURCE_DATE_EPOCH made an archive:\n${output}")
endif()
if(NOT folded MATCHES "gives a commit time for .* set SOURCE_DATE_EPOCH")
  message(FATAL_ERROR "packing the export without SOURCE_DATE_EPOCH did not say to set it:\n"
                      "${output}")
endif()

run("packing ${RELEASE_PRESET} with SOURCE_DATE_EPOCH" "${exported}" "${CMAKE_COMMAND}" -E env
    SOURCE_DATE_EPOCH=1700000000 "${CMAKE_CPACK_COMMAND}" --preset ${RELEASE_PRESET})
expect_released("${exported}/build-${RELEASE_PRESET}")
expect_times("${archive}" 1700000000 "SOURCE_DATE_EPOCH")
