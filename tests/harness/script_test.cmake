# What a script test runs (add_script_test()): the test's SCRIPT, in the
# work folder that its registration names for it, WORK_DIR, emptied and
# made first, with the folders that an earlier run made outside it and
# listed in WORK_DIR/outside (mktemp_outside()) removed, so that nothing
# that a run which failed left meets the next. Once the script has
# passed, what it made is looked at, and then removed here.
#
# cmake -DFACTS=... -DWORK_DIR=... -DSCRIPT=... -DINNER_TREES=... [-D...] -P script_test.cmake

# remove_listed(list): removes the folders that the file list names, one a
# line, and the list itself, whatever a run that failed left: a list that
# is empty, missing, or names folders that are gone.
function(remove_listed list)
  if(NOT EXISTS "${list}")
    return()
  endif()
  file(STRINGS "${list}" folders)
  foreach(folder IN LISTS folders)
    file(REMOVE_RECURSE "${folder}")
  endforeach()
  file(REMOVE "${list}")
endfunction()

# made_trees(var): in var, what WORK_DIR and the folders listed in
# WORK_DIR/outside hold that only a tree of its own leaves: a configured
# tree's cache (which building, installing or packing it needs first), a
# packer's working folder, or a clone's .git.
function(made_trees var)
  set(folders "${WORK_DIR}")
  if(EXISTS "${WORK_DIR}/outside")
    file(STRINGS "${WORK_DIR}/outside" outside)
    list(APPEND folders ${outside})
  endif()
  set(made "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found LIST_DIRECTORIES TRUE "${folder}/*")
    list(FILTER found INCLUDE REGEX "/(CMakeCache\\.txt|_CPack_Packages|\\.git)$")
    list(APPEND made ${found})
  endforeach()
  set(${var} "${made}" PARENT_SCOPE)
endfunction()

remove_listed("${WORK_DIR}/outside")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
include("${SCRIPT}")
# The quick loop leaves out the tests that make trees of their own, as
# their registration finds them in the script's text; one that makes a
# tree all the same, by a call that the registration does not know, is
# caught by what it made. So a test that is not inner-trees leaves its
# work folder to this check, which removes it.
if(DEFINED TEST_NAME AND NOT INNER_TREES)
  if(NOT IS_DIRECTORY "${WORK_DIR}")
    message(FATAL_ERROR "${TEST_NAME} removed its work folder ${WORK_DIR}, which the harness "
                        "removes once it has seen that the test made no tree of its own")
  endif()
  made_trees(made)
  if(made)
    list(JOIN made "\n  " made)
    message(FATAL_ERROR "${TEST_NAME} made a tree of its own, which its registration did not "
                        "find, so the quick loop runs it; it left:\n  ${made}\nCall what "
                        "tests/harness/script_support.cmake lists as making a tree, or add "
                        "what it calls to tree_making_functions or tree_making_commands there")
  endif()
endif()
remove_listed("${WORK_DIR}/outside")
file(REMOVE_RECURSE "${WORK_DIR}")
