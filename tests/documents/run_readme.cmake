# Runs the README as it stands (cram.cmake), from the top of a clone of the
# tree as it stands, with this tree's cmake first on PATH: it builds,
# installs and packs there as its reader does.
#
# cmake -DFACTS=... -DWORK_DIR=... -P run_readme.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require(WORK_DIR)
file(REMOVE_RECURSE "${WORK_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/cram.cmake")
require_cram()
tree_as_it_stands(commit)
clone_tree(${commit} "${WORK_DIR}/clone")
get_filename_component(cmake_dir "${CMAKE_COMMAND}" DIRECTORY)
run_with_cram("${SOURCE_DIR}/README.md" 4 "${WORK_DIR}/clone" "${cmake_dir}:$ENV{PATH}")
file(REMOVE_RECURSE "${WORK_DIR}")
