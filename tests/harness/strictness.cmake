# Shows that SAMPLE_REQUIRE_ALL, which turns a test's skip into a failure,
# has no way round. CASE says which:
#
#   environment: a tree configured lenient with -DSAMPLE_REQUIRE_ALL=OFF
#     says so; the environment variable, given as "true" and without -D,
#     makes the same tree strict, and stays so in its cache; a text that is
#     no boolean stops configure.
#   skip: a test script that would skip fails instead under
#     SAMPLE_REQUIRE_ALL, with the reason.
#
# cmake -DFACTS=... -DWORK_DIR=... -DCASE=environment|skip -P strictness.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR CASE)

set(build "${WORK_DIR}/build")

# configure(environment expect_success SAYS pattern [WITH option...]):
# configures the tree with SAMPLE_REQUIRE_ALL in the environment set as
# given, or unset for "", and expects success or failure with output that
# matches pattern. The keywords keep the pattern whole.
function(configure environment expect_success)
  cmake_parse_arguments(PARSE_ARGV 2 configure "" "SAYS" "WITH")
  if(DEFINED configure_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "configure(environment expect_success SAYS pattern [WITH option...]), "
                        "not ${ARGV}")
  endif()
  pattern_given(configure "${configure_SAYS}")
  set(pattern "${configure_SAYS}")
  if(environment STREQUAL "")
    set(start "${CMAKE_COMMAND}" -E env --unset=SAMPLE_REQUIRE_ALL)
  else()
    set(start "${CMAKE_COMMAND}" -E env "SAMPLE_REQUIRE_ALL=${environment}")
  endif()
  toolchain_options(options)
  set(what "configure with SAMPLE_REQUIRE_ALL=\"${environment}\" in the environment and "
           "${configure_WITH}")
  if(expect_success)
    # Through run(), as the other scripts configure their inner trees.
    run("${what}" "${WORK_DIR}" ${start} "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}"
        ${options} ${configure_WITH})
    set(output "${out}")
  else()
    execute_process(COMMAND ${start} "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}"
                            ${options} ${configure_WITH}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
      message(FATAL_ERROR "${what} went through:\n${output}")
    endif()
  endif()
  # CMake folds the lines of its messages.
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(NOT folded MATCHES "${pattern}")
    message(FATAL_ERROR "${what} did not say \"${pattern}\":\n${output}")
  endif()
endfunction()

if(CASE STREQUAL "environment")
  configure("" TRUE SAYS "SAMPLE_REQUIRE_ALL: OFF" WITH -DSAMPLE_REQUIRE_ALL=OFF)
  configure(true TRUE SAYS "SAMPLE_REQUIRE_ALL: ON")
  file(STRINGS "${build}/CMakeCache.txt" cached REGEX "^SAMPLE_REQUIRE_ALL:")
  if(NOT cached STREQUAL "SAMPLE_REQUIRE_ALL:BOOL=ON")
    message(FATAL_ERROR "the strict environment left the cache at ${cached}")
  endif()
  configure(maybe FALSE SAYS "The environment variable SAMPLE_REQUIRE_ALL must be a boolean")
elseif(CASE STREQUAL "skip")
  file(WRITE "${WORK_DIR}/skips.cmake"
       "include(\"${CMAKE_CURRENT_LIST_DIR}/script_support.cmake\")\n"
       "set(REQUIRE_ALL ON)\nskip(a-missing-thing \"a missing thing\")\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${FACTS}" -P "${WORK_DIR}/skips.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(result EQUAL 0 OR NOT folded MATCHES "a missing thing, and SAMPLE_REQUIRE_ALL allows no skip")
    message(FATAL_ERROR "a strict script skipped, or failed without its reason:\n${output}")
  endif()
else()
  message(FATAL_ERROR "CASE must be environment or skip, not ${CASE}")
endif()
