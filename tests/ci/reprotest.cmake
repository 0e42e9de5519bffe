# Builds the release twice from a clone of the tree as it stands, through
# reprotest, which varies between the two builds what reprotest_vary.cmake
# says (CI.ReprotestVariesWhatItSays shows that it does), and expects its
# verdict: the archive and the Debian package the same bytes both
# times, diffoscope showing any difference.
#
# cmake -DFACTS=... -DWORK_DIR=... -P reprotest.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
include("${CMAKE_CURRENT_LIST_DIR}/reprotest_vary.cmake")
require_reprotest()

tree_as_it_stands(commit)
clone_tree("${commit}" "${WORK_DIR}/source")

# The builds take the locale that reprotest gives them, not the scripts'.
strictness(start)
set(artifacts "build-${RELEASE_PRESET}/sample[-_]*")
execute_process(COMMAND ${start} --unset=LC_ALL
                        "${REPROTEST}" ${reprotest_vary} --source-root source
                        "cmake --workflow --preset ${RELEASE_PRESET} --fresh" "${artifacts}"
                WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "Reproduction successful")
  message(FATAL_ERROR "reprotest finds the release ${artifacts} not the same both times "
                      "(${result}):\n${output}")
endif()
# The verdict is of what the pattern matched: the archive and the package.
foreach(released IN ITEMS "${ARCHIVE}.tar.gz" "${DEB_NAME}")
  string(FIND "${output}" "${released}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "reprotest's verdict does not name ${released}:\n${output}")
  endif()
endforeach()
