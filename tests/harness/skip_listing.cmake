# A lenient run lists each skip with the need and the reason that the test
# gave, after its tests (CTestCustom.cmake): here a translated-locale test
# told that no fr_FR.UTF-8 is there, in a lenient tree of its own, as this
# one's would share this run's record of skips.
#
# cmake -DFACTS=... -DWORK_DIR=... -P skip_listing.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)

set(lenient "${WORK_DIR}/lenient")
toolchain_options(options)
run("configuring a lenient tree" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env SAMPLE_REQUIRE_ALL=OFF
    "${CMAKE_COMMAND}" ${options} -S "${SOURCE_DIR}" -B "${lenient}" -DSAMPLE_BUILD_TESTS=ON)
file(MAKE_DIRECTORY "${WORK_DIR}/no-locale-bin")
file(WRITE "${WORK_DIR}/no-locale-bin/locale" "#!/bin/sh\nprintf 'C\\nPOSIX\\n'\n")
file(CHMOD "${WORK_DIR}/no-locale-bin/locale" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${WORK_DIR}/no-locale-bin:$ENV{PATH}"
                        "${CMAKE_CTEST_COMMAND}" -R "^Locale\\.ScriptsReadTheToolsUnderATranslatedLocale$"
                WORKING_DIRECTORY "${lenient}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " folded "${output}")
if(NOT result EQUAL 0 OR NOT folded MATCHES "Skipped Locale\\.ScriptsReadTheToolsUnderATranslatedLocale \\(locales-all\\): the locale fr_FR\\.UTF-8 is not installed")
  message(FATAL_ERROR "A lenient run does not list the skip of a test with its need and its "
                      "reason (${result}):\n${output}")
endif()
