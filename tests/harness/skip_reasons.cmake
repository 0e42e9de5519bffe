# Prints, after a CTest run, each test that skipped with the reason that it
# recorded in RECORD: CTest itself shows the reason only in its log.
# CTest runs this as the tree's CTEST_CUSTOM_POST_TEST.
#
# cmake -DRECORD=.../Testing/Temporary/SkipReasons.log -P skip_reasons.cmake

if(EXISTS "${RECORD}")
  file(READ "${RECORD}" skips)
  string(REGEX REPLACE "([^\n]+)\n" "Skipped \\1\n" skips "${skips}")
  message("${skips}")
endif()
