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
#   fallback: with the packed-relocations probe's result given as failed,
#     as on a toolchain that cannot pack them, a strict configure stops at
#     that fallback, and one that expects it goes through.
#
# cmake -DFACTS=... -DWORK_DIR=... -DCASE=environment|skip|fallback -P strictness.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR CASE)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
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
  set(what "configure with SAMPLE_REQUIRE_ALL=\"${environment}\" in the environment and ${ARGN}")
  # The options, a list among them, as words that stay whole.
  cmake_parse_arguments(PARSE_ARGV 3 configure "" "" "")
  if(expect_success)
    # Through run(), as the other scripts configure their inner trees.
    run("${what}" "${WORK_DIR}" ${start} "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}"
        ${options} ${configure_UNPARSED_ARGUMENTS})
    set(output "${out}")
  else()
    execute_process(COMMAND ${start} "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}"
                            ${options} ${configure_UNPARSED_ARGUMENTS}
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
  # Every fallback that this toolchain does not need, given as one list,
  # which must reach the tree whole.
  set(stale "")
  foreach(name IN ITEMS fortify-3 static-pie packed-relocations control-flow-protection)
    if(NOT name IN_LIST FALLBACKS_USED)
      list(APPEND stale ${name})
    endif()
  endforeach()
  if(stale STREQUAL "")
    skip("this toolchain needs every fallback, so none can be expected in vain")
  endif()
  # The options stand in a list first, as the other scripts keep an inner
  # tree's command.
  set(expected ${FALLBACKS_USED} ${stale})
  as_argument(expected "${expected}")
  set(options -DSAMPLE_REQUIRE_ALL=OFF "-DSAMPLE_EXPECTED_FALLBACKS=${expected}")
  list(JOIN stale ", but this toolchain did not need it.*names " notes)
  configure("" TRUE "SAMPLE_EXPECTED_FALLBACKS names ${notes}, but this toolchain did not need it"
            ${options})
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
  # A program at a fixed address has no relocations to pack, and so no
  # probe for them: the tree is dynamic, and needs no static-pie fallback.
  set(lacking -DSAMPLE_STATIC=OFF -Dsample_have_relr=OFF)
  list(REMOVE_ITEM FALLBACKS_USED packed-relocations static-pie)
  as_argument(expected "${FALLBACKS_USED}")
  set(options ${lacking} "-DSAMPLE_EXPECTED_FALLBACKS=${expected}")
  configure(ON FALSE "SAMPLE_REQUIRE_ALL allows no fallback \\(this one is named packed-relocations\\)"
            ${options})
  list(APPEND FALLBACKS_USED packed-relocations)
  as_argument(expected "${FALLBACKS_USED}")
  set(options ${lacking} "-DSAMPLE_EXPECTED_FALLBACKS=${expected}")
  configure(ON TRUE "going on without it, as expected for this toolchain" ${options})
else()
  message(FATAL_ERROR "CASE must be environment, skip or fallback, not ${CASE}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
