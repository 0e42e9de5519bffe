# Shows that the clean-up of what an earlier run left works from whatever a
# run that failed can leave: a list of folders made outside WORK_DIR that
# is empty, one that names folders that are gone, and one that names
# folders still there, which must then go.
#
# cmake -DFACTS=... -DWORK_DIR=... -P leftovers.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)
file(MAKE_DIRECTORY "${WORK_DIR}/work")

set(list "${WORK_DIR}/work/outside")
file(TOUCH "${list}")
remove_listed("${list}")
file(WRITE "${list}" "${WORK_DIR}/gone\n")
remove_listed("${list}")
file(MAKE_DIRECTORY "${WORK_DIR}/left/inner")
file(WRITE "${list}" "${WORK_DIR}/left\n")
remove_listed("${list}")
if(EXISTS "${WORK_DIR}/left" OR EXISTS "${list}")
  message(FATAL_ERROR "the clean-up left what an earlier run made")
endif()
remove_listed("${list}")
