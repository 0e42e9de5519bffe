# Packs a source export (`git archive`, no .git) of the tree as it stands
# without SOURCE_DATE_EPOCH, where nothing gives the archive's entries a
# time. Without SAMPLE_REQUIRE_ALL the packaging says so and gives every
# entry the one time of the packaging; with it, the packaging stops and
# says to set SOURCE_DATE_EPOCH.
#
# cmake -DFACTS=... -DWORK_DIR=... -P archive_time_fallback.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)

tree_as_it_stands(commit)
file(REMOVE_RECURSE "${WORK_DIR}")
set(exported "${WORK_DIR}/export")
export_tree(${commit} "${exported}")
set(archive "${exported}/build-${RELEASE_PRESET}/${ARCHIVE}.tar.gz")

# pack(strict): configures the export with SAMPLE_REQUIRE_ALL=strict,
# builds and packs it; leaves cpack's status and output in `result` and
# `output`.
function(pack strict)
  set(start "${CMAKE_COMMAND}" -E env "SAMPLE_REQUIRE_ALL=${strict}" --unset=SOURCE_DATE_EPOCH)
  run("configuring ${RELEASE_PRESET}" "${exported}" ${start}
      "${CMAKE_COMMAND}" --preset ${RELEASE_PRESET} "-DSAMPLE_REQUIRE_ALL=${strict}")
  run("building ${RELEASE_PRESET}" "${exported}" ${start}
      "${CMAKE_COMMAND}" --build --preset ${RELEASE_PRESET})
  file(REMOVE "${archive}")
  execute_process(COMMAND ${start} "${CMAKE_CPACK_COMMAND}" --preset ${RELEASE_PRESET}
                  WORKING_DIRECTORY "${exported}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake folds the lines of its messages.
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(result "${result}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

string(TIMESTAMP before "%s" UTC)
pack(OFF)
string(TIMESTAMP after "%s" UTC)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "packing the export without SAMPLE_REQUIRE_ALL failed:\n${output}")
endif()
if(NOT output MATCHES "git gives no commit time.* going on without it")
  message(FATAL_ERROR "packing the export did not say that nothing gave it a time:\n${output}")
endif()
archive_times("${archive}" times)
list(GET times 0 first)
string(REGEX REPLACE ".*=" "" time "${first}")
if(time LESS before OR time GREATER after)
  message(FATAL_ERROR "the archive's entries have the time ${time}, not one of its "
                      "packaging, between ${before} and ${after}")
endif()
expect_times("${archive}" ${time} "the packaging")

pack(ON)
if(result EQUAL 0 OR EXISTS "${archive}")
  message(FATAL_ERROR "packing the export with SAMPLE_REQUIRE_ALL made an archive:\n${output}")
endif()
if(NOT output MATCHES "set SOURCE_DATE_EPOCH.* SAMPLE_REQUIRE_ALL allows no fallback")
  message(FATAL_ERROR "packing the export with SAMPLE_REQUIRE_ALL did not stop for want "
                      "of SOURCE_DATE_EPOCH:\n${output}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
