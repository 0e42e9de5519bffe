# What the test scripts share.

cmake_policy(VERSION 3.25)

# require(NAME...): stops unless each variable was given with -D.
function(require)
  foreach(name IN LISTS ARGN)
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "${name} is not set")
    endif()
  endforeach()
endfunction()

# run(what dir command...): runs the command in dir and stops on a failure,
# with its output; its standard output is left in `out`.
function(run what dir)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}${err}")
  endif()
  set(out "${output}" PARENT_SCOPE)
endfunction()

# skip(why): ends the script as a skip that says why, which CTest shows as
# such; with REQUIRE_ALL on, it fails with the same words instead. A macro,
# so that its return() ends the script that calls it.
macro(skip why)
  if(REQUIRE_ALL)
    message(FATAL_ERROR "${why}, and SAMPLE_REQUIRE_ALL allows no skip.")
  endif()
  message("SKIP: ${why}")
  return()
endmacro()

# inner_tree_options(var): in var, the options that configure an inner tree
# with the generator, the compiler, any toolchain file, and the
# SAMPLE_REQUIRE_ALL and SAMPLE_EXPECTED_FALLBACKS of the tree that runs
# the test, given to the script as GENERATOR, CXX_COMPILER, TOOLCHAIN_FILE,
# REQUIRE_ALL and EXPECTED_FALLBACKS.
function(inner_tree_options var)
  require(GENERATOR CXX_COMPILER TOOLCHAIN_FILE REQUIRE_ALL EXPECTED_FALLBACKS)
  set(options -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
              "-DSAMPLE_REQUIRE_ALL=${REQUIRE_ALL}"
              "-DSAMPLE_EXPECTED_FALLBACKS=${EXPECTED_FALLBACKS}")
  if(NOT TOOLCHAIN_FILE STREQUAL "")
    list(APPEND options "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
  endif()
  set(${var} ${options} PARENT_SCOPE)
endfunction()
