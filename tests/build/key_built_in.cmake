# With KEY (key_setting.cmake) configured, builds sample, encrypts FLAG
# and compares the output file with EXPECTED_HEX. The verbose build, which
# prints every command line, may not show the key text or its reversed
# form. A cross-built sample runs through the words of EMULATOR, empty for
# a native build.
#
# cmake -DFACTS=... -DWORK_DIR=... -DKEY=... -DFLAG=... -DEXPECTED_HEX=...
#       -P key_built_in.cmake

include("${CMAKE_CURRENT_LIST_DIR}/key_setting.cmake")
require(FLAG EXPECTED_HEX)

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
