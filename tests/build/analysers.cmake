# Runs an analyser over sample.cpp with the compile command of this
# tree (COMPILE_COMMANDS), expecting it to find nothing: CASE clang-tidy,
# with the checks of .clang-tidy, each finding an error; or cppcheck, with
# its warning, style, performance and portability checks.
#
# cmake -DFACTS=... -DCASE=clang-tidy|cppcheck -P analysers.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(CASE)

if(CASE STREQUAL "clang-tidy")
  require_program(CLANG_TIDY clang-tidy clang-tidy)
  set(command "${CLANG_TIDY}" -p "${BUILD_DIR}" --quiet "${SOURCE_DIR}/sample.cpp")
elseif(CASE STREQUAL "cppcheck")
  require_program(CPPCHECK cppcheck cppcheck)
  # The filter matches the project's paths as the project gives them, here
  # whole; without --quiet cppcheck says which files it checked.
  set(command "${CPPCHECK}" "--project=${COMPILE_COMMANDS}" "--file-filter=${SOURCE_DIR}/sample.cpp"
      --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr)
else()
  message(FATAL_ERROR "CASE is ${CASE}, not clang-tidy or cppcheck")
endif()
execute_process(COMMAND ${command} WORKING_DIRECTORY "${SOURCE_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${CASE} finds faults in sample.cpp (${result}):\n${output}")
endif()
if(CASE STREQUAL "cppcheck" AND NOT output MATCHES "(^|\n)Checking [^\n]*sample\.cpp")
  message(FATAL_ERROR "cppcheck checked no sample.cpp:\n${output}")
endif()
