# The build type, the project's options, checked against each other and
# the compiler, and how a fallback is reported.

include_guard(GLOBAL)
include(CMakeDependentOption)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
  set_property(CACHE CMAKE_BUILD_TYPE PROPERTY STRINGS
               Debug Release RelWithDebInfo MinSizeRel)
endif()

# CI sets the environment variable so that every tree it configures, the
# tests' own inner trees included, is strict without a flag on each.
if("$ENV{SAMPLE_REQUIRE_ALL}" STREQUAL "1")
  set(sample_require_all_default ON)
else()
  set(sample_require_all_default OFF)
endif()
option(SAMPLE_REQUIRE_ALL
       "Stop configure at any fallback, and fail the tests that would skip for want of something"
       ${sample_require_all_default})

option(SAMPLE_BUILD_TESTS "Build the unit and end-to-end tests (needs GoogleTest)" OFF)
option(SAMPLE_SANITIZE
       "Build sample and its tests with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SAMPLE_FUZZ "Build the libFuzzer targets fuzz_* (needs clang)" OFF)
# The sanitizers' run time is a shared library, so a sanitized sample is
# always dynamic.
cmake_dependent_option(SAMPLE_STATIC
                       "Link sample as one static position-independent executable" ON
                       "NOT SAMPLE_SANITIZE" OFF)

if(SAMPLE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SAMPLE_FUZZ needs clang for libFuzzer; "
                      "configure with -DCMAKE_CXX_COMPILER=clang++.")
endif()

# The fallbacks that a toolchain is known to need, which SAMPLE_REQUIRE_ALL
# lets through: names as given to sample_fallback().
set(SAMPLE_EXPECTED_FALLBACKS "" CACHE STRING
    "Fallbacks that SAMPLE_REQUIRE_ALL lets through (fortify-3, packed-relocations, control-flow-protection)")

# sample_fallback(name what): the build goes on without what, a feature
# that the toolchain lacks, and configure says so; with SAMPLE_REQUIRE_ALL
# on, it stops instead, unless name is among SAMPLE_EXPECTED_FALLBACKS.
function(sample_fallback name what)
  if(name IN_LIST SAMPLE_EXPECTED_FALLBACKS)
    message(STATUS "${what}; building without it, as expected for this toolchain.")
  elseif(SAMPLE_REQUIRE_ALL)
    message(FATAL_ERROR "${what}, and SAMPLE_REQUIRE_ALL allows no fallback "
                        "(this one is named ${name}).")
  else()
    message(STATUS "${what}; building without it.")
  endif()
endfunction()
