# The build type, the project's options, checked against each other and
# the compiler, and the strictness that decides what a fallback does.

include_guard(GLOBAL)
include(CMakeDependentOption)
include(Fallback)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
  set_property(CACHE CMAKE_BUILD_TYPE PROPERTY STRINGS
               Debug Release RelWithDebInfo MinSizeRel)
endif()

# CI sets the environment variable so that every tree it configures is
# strict. Set, it wins over the cache at every configure, so that a tree
# configured earlier without it cannot stay lenient.
option(SAMPLE_REQUIRE_ALL
       "Stop at any fallback, and fail the tests that would skip for want of something" OFF)
sample_require_all(require_all "${SAMPLE_REQUIRE_ALL}")
set_property(CACHE SAMPLE_REQUIRE_ALL PROPERTY VALUE ${require_all})
message(STATUS "SAMPLE_REQUIRE_ALL: ${SAMPLE_REQUIRE_ALL}")

option(SAMPLE_BUILD_TESTS "Build the unit and end-to-end tests (needs GoogleTest)" OFF)
option(SAMPLE_SANITIZE
       "Build sample and its tests with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SAMPLE_FUZZ "Build the libFuzzer targets fuzz_* (needs clang)" OFF)
option(SAMPLE_BREAKS
       "Register only the break register's entries as tests (needs SAMPLE_BUILD_TESTS)" OFF)
# The sanitizers' run time is a shared library, so a sanitized sample is
# always dynamic.
cmake_dependent_option(SAMPLE_STATIC
                       "Link sample as one static position-independent executable" ON
                       "NOT SAMPLE_SANITIZE" OFF)
# A dynamic program with packed relocations needs glibc 2.36 or later
# (GLIBC_ABI_DT_RELR) where it runs; OFF leaves them out without a probe.
option(SAMPLE_PACK_RELOCATIONS
       "Pack relative relocations (-z pack-relative-relocs) where the toolchain can" ON)

if(SAMPLE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SAMPLE_FUZZ needs clang for libFuzzer; "
                      "configure with -DCMAKE_CXX_COMPILER=clang++.")
endif()
if(SAMPLE_BREAKS AND NOT SAMPLE_BUILD_TESTS)
  message(FATAL_ERROR "SAMPLE_BREAKS registers tests, so it needs SAMPLE_BUILD_TESTS.")
endif()

# The fallbacks that a toolchain is known to need, which SAMPLE_REQUIRE_ALL
# lets through. A name that is none of them is a mistake whatever the
# strictness; one that configure did not need is checked when configure
# ends.
set(SAMPLE_EXPECTED_FALLBACKS "" CACHE STRING
    "Fallbacks that SAMPLE_REQUIRE_ALL lets through, a list of: ${sample_configure_fallbacks};${sample_packaging_fallbacks}")
foreach(name IN LISTS SAMPLE_EXPECTED_FALLBACKS)
  if(NOT name IN_LIST sample_configure_fallbacks AND NOT name IN_LIST sample_packaging_fallbacks)
    list(JOIN sample_configure_fallbacks ", " known)
    message(FATAL_ERROR "SAMPLE_EXPECTED_FALLBACKS names ${name}, which is no fallback of this "
                        "build (they are ${known} and ${sample_packaging_fallbacks}).")
  endif()
endforeach()

function(sample_check_expected_fallbacks)
  get_property(used GLOBAL PROPERTY SAMPLE_FALLBACKS_USED)
  foreach(name IN LISTS SAMPLE_EXPECTED_FALLBACKS)
    if(name IN_LIST sample_configure_fallbacks AND NOT name IN_LIST used)
      sample_expected_fallback_unused(${name} "this toolchain did not need it")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL sample_check_expected_fallbacks)
