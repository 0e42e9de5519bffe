# Runs the README as it stands (cram.cmake), from the top of a clone of the
# tree as it stands, with this tree's cmake first on PATH: it builds,
# installs and packs there as its reader does, and leaves there only what
# git ignores.
#
# cmake -DFACTS=... -DWORK_DIR=... -P run_readme.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
include("${CMAKE_CURRENT_LIST_DIR}/cram.cmake")
require_cram()
tree_as_it_stands(commit)
clone_tree(${commit} "${WORK_DIR}/clone")
get_filename_component(cmake_dir "${CMAKE_COMMAND}" DIRECTORY)
run_with_cram("${SOURCE_DIR}/README.md" 4 "${WORK_DIR}/clone" "${cmake_dir}:$ENV{PATH}"
              "${SOURCE_DIR}/README.md")
# What the reader's commands leave in the clone, git ignores: it changes
# no tracked file and adds none that the checkout's own checks would take
# for an untracked one.
run("git status" "${WORK_DIR}/clone" "${GIT}" status --porcelain --untracked-files=all)
if(NOT out STREQUAL "")
  message(FATAL_ERROR "The README's commands leave in a clone what git does not ignore:\n${out}")
endif()
