# GoogleTest for the tests: the installed package where there is one for
# the target, and otherwise, as when cross-building on Debian, a build of
# the sources that the libgtest-dev package ships, with the target's
# compiler, in this build tree.

include_guard(GLOBAL)

set(SAMPLE_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
    "GoogleTest's sources, built where no GoogleTest for the target is installed")

find_package(GTest QUIET)
if(GTest_FOUND)
  message(STATUS "GoogleTest: the installed package, ${GTest_DIR}")
  # A value that differs from the default was given, and goes unused.
  if(NOT SAMPLE_GOOGLETEST_SOURCE_DIR STREQUAL "/usr/src/googletest")
    message(STATUS "SAMPLE_GOOGLETEST_SOURCE_DIR: ${SAMPLE_GOOGLETEST_SOURCE_DIR} is not used, "
                   "as GoogleTest is installed for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
elseif(EXISTS "${SAMPLE_GOOGLETEST_SOURCE_DIR}/googletest/CMakeLists.txt")
  message(STATUS "GoogleTest: built for ${CMAKE_SYSTEM_PROCESSOR} from "
                 "${SAMPLE_GOOGLETEST_SOURCE_DIR}")
  set(INSTALL_GTEST OFF)
  add_subdirectory("${SAMPLE_GOOGLETEST_SOURCE_DIR}/googletest"
                   "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  # The tests' framework, not what they test: with -Og it compiles in half
  # the time of the build type's optimisation, in each cross tree.
  target_compile_options(gtest PRIVATE -Og)
  target_compile_options(gtest_main PRIVATE -Og)
else()
  message(FATAL_ERROR "The tests need GoogleTest for ${CMAKE_SYSTEM_PROCESSOR}: "
                      "installed, or its sources in SAMPLE_GOOGLETEST_SOURCE_DIR "
                      "(on Debian: libgtest-dev).")
endif()
