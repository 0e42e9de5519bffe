# Configures trees of the project, like the one that runs the test, to show
# that SAMPLE_REQUIRE_ALL has no way round. CASE says which:
#
#   environment: a tree configured lenient, with stale expected fallbacks
#     (those that this toolchain does not need) given as one list,
#     configures with a note for each; then
#     the environment variable, given as "true" and without -D, makes the
#     same tree strict, which stops at the stale expectation; a text that
#     is no boolean stops configure too, and so, strict or not, does an
#     expected name that is no fallback.
#   skip: a test script that would skip fails instead under
#     SAMPLE_REQUIRE_ALL, with the reason.
#   fallback: with the gold linker, which cannot pack relative relocations,
#     a strict configure stops at the packed-relocations fallback, and one
#     that expects it goes through.
#
# cmake -DFACTS=... -DWORK_DIR=... -DCASE=environment|skip|fallback -P strictness.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR CASE)

file(REMOVE_RECURSE "${WORK_DIR}")
set(build "${WORK_DIR}/build")

# configure(environment expect_success pattern [option...]): configures
# the tree with SAMPLE_REQUIRE_ALL in the environment set as given, or
# unset for "", and expects success or failure with output that matches
# pattern.
function(configure environment expect_success pattern)
  if(environment STREQUAL "")
    set(start "${CMAKE_COMMAND}" -E env --unset=SAMPLE_REQUIRE_ALL)
  else()
    set(start "${CMAKE_COMMAND}" -E env "SAMPLE_REQUIRE_ALL=${environment}")
  endif()
  toolchain_options(options)
  execute_process(COMMAND ${start} "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}"
                          ${options} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake folds the lines of its messages.
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  set(what "configure with SAMPLE_REQUIRE_ALL=\"${environment}\" in the environment and ${ARGN}")
  if(expect_success AND NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${output}")
  elseif(NOT expect_success AND result EQUAL 0)
    message(FATAL_ERROR "${what} went through:\n${output}")
  endif()
  if(NOT folded MATCHES "${pattern}")
    message(FATAL_ERROR "${what} did not say \"${pattern}\":\n${output}")
  endif()
endfunction()

if(CASE STREQUAL "environment")
  # Every fallback that this toolchain does not need, given as one list,
  # which must reach the tree whole.
  set(stale "")
  foreach(name IN ITEMS fortify-3 packed-relocations control-flow-protection)
    if(NOT name IN_LIST FALLBACKS_USED)
      list(APPEND stale ${name})
    endif()
  endforeach()
  if(stale STREQUAL "")
    skip("this toolchain needs every fallback, so none can be expected in vain")
  endif()
  set(expected ${FALLBACKS_USED} ${stale})
  as_argument(expected "${expected}")
  list(JOIN stale ", but this toolchain did not need it.*names " notes)
  configure("" TRUE "SAMPLE_EXPECTED_FALLBACKS names ${notes}, but this toolchain did not need it"
            -DSAMPLE_REQUIRE_ALL=OFF "-DSAMPLE_EXPECTED_FALLBACKS=${expected}")
  list(GET stale 0 first)
  configure(true FALSE "names ${first}, but .*SAMPLE_REQUIRE_ALL allows no stale expectation")
  configure(maybe FALSE "The environment variable SAMPLE_REQUIRE_ALL must be a boolean")
  configure("" FALSE "SAMPLE_EXPECTED_FALLBACKS names no-such-fallback, which is no fallback"
            -DSAMPLE_EXPECTED_FALLBACKS=no-such-fallback)
elseif(CASE STREQUAL "skip")
  file(WRITE "${WORK_DIR}/skips.cmake"
       "include(\"${CMAKE_CURRENT_LIST_DIR}/script_support.cmake\")\n"
       "set(REQUIRE_ALL ON)\nskip(\"a missing thing\")\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${FACTS}" -P "${WORK_DIR}/skips.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(result EQUAL 0 OR NOT folded MATCHES "a missing thing, and SAMPLE_REQUIRE_ALL allows no skip")
    message(FATAL_ERROR "a strict script skipped, or failed without its reason:\n${output}")
  endif()
elseif(CASE STREQUAL "fallback")
  find_program(GOLD NAMES ld.gold)
  if(NOT GOLD)
    skip("ld.gold is missing, the linker that cannot pack relocations")
  endif()
  # gold links no static PIE either, so the tree is dynamic.
  set(options -DSAMPLE_STATIC=OFF -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold)
  list(REMOVE_ITEM FALLBACKS_USED packed-relocations)
  as_argument(expected "${FALLBACKS_USED}")
  configure(ON FALSE "SAMPLE_REQUIRE_ALL allows no fallback \\(this one is named packed-relocations\\)"
            ${options} "-DSAMPLE_EXPECTED_FALLBACKS=${expected}")
  list(APPEND FALLBACKS_USED packed-relocations)
  as_argument(expected "${FALLBACKS_USED}")
  configure(ON TRUE "going on without it, as expected for this toolchain"
            ${options} "-DSAMPLE_EXPECTED_FALLBACKS=${expected}")
else()
  message(FATAL_ERROR "CASE must be environment, skip or fallback, not ${CASE}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
