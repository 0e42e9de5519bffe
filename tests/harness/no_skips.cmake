# Runs last in a strict run, after every test that can skip, and fails if
# any of them recorded a skip in SKIP_RECORD: CTest counts a skip as no
# failure, so without this a strict run would pass on one.
#
# cmake -DFACTS=... -P no_skips.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")

if(EXISTS "${SKIP_RECORD}")
  file(READ "${SKIP_RECORD}" skips)
  if(NOT skips STREQUAL "")
    message(FATAL_ERROR "SAMPLE_REQUIRE_ALL allows no skip, and these tests skipped:\n${skips}")
  endif()
endif()
