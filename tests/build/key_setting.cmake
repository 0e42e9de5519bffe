# Configures the project in a fresh build tree with ENCRYPTION_KEY=KEY,
# configured like the one that runs the test, and leaves what configure
# printed in out and err, its status in result: configure may not show the
# key text or its reversed form (check_key_not_in()). What follows is the
# key's own: key_refused.cmake, key_built_in.cmake.

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR KEY)
inner_configure(configure)

string(LENGTH "${KEY}" key_length)
set(key_forms "")
if(key_length GREATER 0)
  set(reversed_key "")
  foreach(position RANGE ${key_length})
    if(position GREATER 0)
      math(EXPR index "${key_length} - ${position}")
      string(SUBSTRING "${KEY}" ${index} 1 character)
      string(APPEND reversed_key "${character}")
    endif()
  endforeach()
  set(key_forms "${KEY}" "${reversed_key}")
endif()

function(check_key_not_in text what)
  takes_arguments(check_key_not_in 2 ${ARGC})
  foreach(form IN LISTS key_forms)
    string(FIND "${text}" "${form}" position)
    if(NOT position EQUAL -1)
      message(FATAL_ERROR "${what} printed the key text ${form}:\n${text}")
    endif()
  endforeach()
endfunction()

execute_process(
  COMMAND ${configure} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" "-DENCRYPTION_KEY=${KEY}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
check_key_not_in("${out}${err}" "configure")

