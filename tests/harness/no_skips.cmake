# Runs last in a strict run, after every test that can skip, and fails if
# any of them recorded a skip in SKIP_RECORD, or if the tree's settings
# left out tests that it could run: CTest counts a skip as no failure, and
# a test never registered as none, so without this a strict run would pass
# on either.
#
# cmake -DFACTS=... -P no_skips.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")

if(NOT LEFT_OUT_BY_SETTINGS STREQUAL "")
  message(FATAL_ERROR "SAMPLE_REQUIRE_ALL allows no skip, and this tree's settings leave out "
                      "${LEFT_OUT_BY_SETTINGS}")
endif()
if(EXISTS "${SKIP_RECORD}")
  file(READ "${SKIP_RECORD}" skips)
  if(NOT skips STREQUAL "")
    message(FATAL_ERROR "SAMPLE_REQUIRE_ALL allows no skip, and these tests skipped:\n${skips}")
  endif()
endif()
