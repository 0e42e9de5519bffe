# Configures the project in a fresh build tree with ENCRYPTION_KEY=KEY.
# With EXPECTED_HEX set, builds sample, encrypts FLAG and compares the
# output file with EXPECTED_HEX; without it, expects configure to refuse
# the key. Neither configure nor the verbose build, which prints every
# command line, may show the key text or its reversed form. A cross-built
# sample runs through the words of EMULATOR, empty for a native build. The
# tree is configured like the one that runs the test.
#
# cmake -DFACTS=... -DWORK_DIR=... -DKEY=... [-DFLAG=... -DEXPECTED_HEX=...]
#       -P key_setting.cmake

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

if(NOT DEFINED EXPECTED_HEX)
  if(result EQUAL 0)
    message(FATAL_ERROR "configure accepted a malformed key")
  endif()
  string(FIND "${err}"
         "ENCRYPTION_KEY must be exactly 32 lowercase hexadecimal digits" position)
  if(position EQUAL -1)
    message(FATAL_ERROR "configure failed without naming the key's form:\n${err}")
  endif()
  return()
endif()

if(NOT result EQUAL 0)
  message(FATAL_ERROR "configure refused a well-formed key:\n${err}")
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}/build" --target sample --verbose
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
check_key_not_in("${out}${err}" "build")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "build failed:\n${out}${err}")
endif()
# Without a compiler command line in it, the check above saw nothing.
if(NOT "${out}" MATCHES "sample\\.cpp")
  message(FATAL_ERROR "the verbose build shows no command line that compiles sample.cpp:\n${out}")
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "OUTPUT_DIR=${WORK_DIR}"
          ${EMULATOR} "${WORK_DIR}/build/sample" "${FLAG}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "sample: status ${result}, stdout '${out}', stderr '${err}'")
endif()

file(READ "${WORK_DIR}/encrypted_output.txt" written HEX)
if(NOT written STREQUAL EXPECTED_HEX)
  message(FATAL_ERROR "encrypted_output.txt holds ${written}, expected ${EXPECTED_HEX}")
endif()
