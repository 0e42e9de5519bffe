# Expects configure to refuse KEY (key_setting.cmake), saying the key's
# form, without showing the key. CMake's own code refuses it, in every tree
# alike.
#
# cmake -DFACTS=... -DWORK_DIR=... -DKEY=... -P key_refused.cmake

include("${CMAKE_CURRENT_LIST_DIR}/key_setting.cmake")

if(result EQUAL 0)
  message(FATAL_ERROR "configure accepted a malformed key")
endif()
string(FIND "${err}"
       "ENCRYPTION_KEY must be exactly 32 lowercase hexadecimal digits" position)
if(position EQUAL -1)
  message(FATAL_ERROR "configure failed without naming the key's form:\n${err}")
endif()
