# Configures trees like the one that runs the test to show that each
# setting does what it is asked or stops. CASE says which:
#
#   unknown-values: a value that a setting does not know stops configure,
#     which names the setting and the values that it knows.
#   toolchain-limits: a setting that this processor's toolchain cannot
#     honour stops configure, which names the setting and the value that
#     would work.
#   probe-reruns: a tree configured once is configured again with a linker
#     that cannot pack relocations (gold): the probe runs again, and
#     configure stops, where a cached answer would let it through.
#
# cmake -DFACTS=... -DWORK_DIR=... -DCASE=... -P settings.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR CASE)
inner_configure(configure)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(build "${WORK_DIR}/build")
set(failed "")

# expect_stop(SAYS pattern WITH option...): configure with the options
# must stop and say what pattern matches. The keywords keep the pattern
# whole: a second string would be a word that nothing takes, and stop. Each
# case but a probe's rerun starts from an empty tree, so that no value of
# an earlier one stays in the cache.
function(expect_stop)
  cmake_parse_arguments(PARSE_ARGV 0 stop "" "SAYS" "WITH")
  if(DEFINED stop_UNPARSED_ARGUMENTS OR NOT DEFINED stop_WITH)
    message(FATAL_ERROR "expect_stop(SAYS pattern WITH option...), not ${ARGV}")
  endif()
  pattern_given(expect_stop "${stop_SAYS}")
  set(pattern "${stop_SAYS}")
  if(NOT CASE STREQUAL "probe-reruns")
    file(REMOVE_RECURSE "${build}")
  endif()
  execute_process(COMMAND ${configure} -S "${SOURCE_DIR}" -B "${build}" ${stop_WITH}
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake folds the lines of its messages.
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(result EQUAL 0)
    string(APPEND failed "\n  configure with ${stop_WITH} went through")
  elseif(NOT folded MATCHES "${pattern}")
    string(APPEND failed "\n  configure with ${stop_WITH} did not say \"${pattern}\":\n${output}")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "unknown-values")
  set(boolean "must be a boolean \\(ON, TRUE, YES, 1 or OFF, FALSE, NO, 0\\), not \"maybe\"")
  foreach(setting IN ITEMS SAMPLE_STATIC SAMPLE_STATIC_PIE SAMPLE_PACK_RELOCATIONS
                           SAMPLE_CONTROL_FLOW_PROTECTION SAMPLE_DEBIAN_PACKAGE
                           SAMPLE_BUILD_TESTS SAMPLE_SANITIZE SAMPLE_FUZZ SAMPLE_BREAKS)
    expect_stop(SAYS "${setting} ${boolean}" WITH "-D${setting}=maybe")
  endforeach()
  expect_stop(SAYS "SAMPLE_FORTIFY_LEVEL must be one of 0, 1, 2, 3, not \"4\""
              WITH -DSAMPLE_FORTIFY_LEVEL=4)
elseif(CASE STREQUAL "toolchain-limits")
  # What each processor's toolchain, as Debian packages it, cannot do.
  if(PROCESSOR MATCHES "^(armhf|riscv64|ppc64le|s390x|mips64el)$")
    expect_stop(SAYS "cannot link a static position-independent executable .*configure with -DSAMPLE_STATIC_PIE=OFF"
                WITH -DSAMPLE_STATIC=ON -DSAMPLE_STATIC_PIE=ON)
    expect_stop(SAYS "No control-flow protection is known for ${PROCESSOR}; configure with -DSAMPLE_CONTROL_FLOW_PROTECTION=OFF"
                WITH -DSAMPLE_CONTROL_FLOW_PROTECTION=ON)
  elseif(PROCESSOR STREQUAL "aarch64")
    expect_stop(SAYS "cannot pack relative relocations .*configure with -DSAMPLE_PACK_RELOCATIONS=OFF"
                WITH -DSAMPLE_PACK_RELOCATIONS=ON)
  elseif(PROCESSOR MATCHES "^(x86_64|i686)$")
    expect_stop(SAYS "cannot pack relative relocations .*configure with -DSAMPLE_PACK_RELOCATIONS=OFF"
                WITH -DSAMPLE_STATIC=OFF -DSAMPLE_PACK_RELOCATIONS=ON
                     -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold)
  else()
    message(FATAL_ERROR "What the toolchain of ${PROCESSOR} cannot do is not known; add it here.")
  endif()
elseif(CASE STREQUAL "probe-reruns")
  run("the first configure" "${WORK_DIR}" ${configure} -S "${SOURCE_DIR}" -B "${build}"
      -DSAMPLE_STATIC=OFF -DSAMPLE_PACK_RELOCATIONS=ON)
  expect_stop(SAYS "cannot pack relative relocations .*configure with -DSAMPLE_PACK_RELOCATIONS=OFF"
              WITH -DSAMPLE_STATIC=OFF -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold)
else()
  message(FATAL_ERROR "CASE must be unknown-values, toolchain-limits or probe-reruns, not ${CASE}")
endif()

if(failed)
  message(FATAL_ERROR "The settings do not stop where they must:${failed}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
