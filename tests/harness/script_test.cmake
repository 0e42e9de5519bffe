# What a script test runs (add_script_test()): the test's SCRIPT, in the
# work folder that its registration names for it, WORK_DIR, emptied and
# made first, with the folders that an earlier run made outside it and
# listed in WORK_DIR/outside (mktemp_outside()) removed, so that nothing
# that a run which failed left meets the next.
#
# cmake -DFACTS=... -DWORK_DIR=... -DSCRIPT=... [-D...] -P script_test.cmake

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

remove_listed("${WORK_DIR}/outside")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
include("${SCRIPT}")
