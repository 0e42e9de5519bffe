# Shows that the translated-locale test skips only where the locale is
# missing: with a date that fails first on the PATH, while `locale -a`
# lists fr_FR.UTF-8, it fails and shows what date said, as a date that a
# busy machine could not start says nothing of the locale; with a locale
# that lists no fr_FR.UTF-8, it skips and says what to install. Both run
# lenient, where a skip is a skip.
#
# cmake -DFACTS=... -DWORK_DIR=... -P locale_probe.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)

file(WRITE "${WORK_DIR}/facts.cmake" "include(\"${FACTS}\")\nset(REQUIRE_ALL OFF)\n")
# probe(var tool script [tool script]...): in var, what the test printed,
# and in var_result its status, with each tool first on the PATH, as a
# shell script (whose lines no semicolon may end, as it would split the
# list).
function(probe var)
  set(bin "${WORK_DIR}/${var}-bin")
  file(MAKE_DIRECTORY "${bin}")
  set(tools ${ARGN})
  while(tools)
    list(POP_FRONT tools tool script)
    file(WRITE "${bin}/${tool}" "#!/bin/sh\n${script}\n")
    file(CHMOD "${bin}/${tool}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endwhile()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${bin}:$ENV{PATH}"
                          "${CMAKE_COMMAND}" "-DFACTS=${WORK_DIR}/facts.cmake"
                          -P "${CMAKE_CURRENT_LIST_DIR}/translated_locale.cmake"
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  # What it printed is shown below, where its own skip line would make
  # CTest count this test's failure as a skip.
  string(REPLACE "SKIP: " "skipped: " output "${output}")
  set(${var} "${output}" PARENT_SCOPE)
  set(${var}_result "${result}" PARENT_SCOPE)
endfunction()

set(failed "")
# Whether or not this machine has the locale, the test is told that it has.
probe(failing locale "printf 'C\\nC.utf8\\nfr_FR.utf8\\nPOSIX\\n'"
      date "echo 'date: cannot start: Resource temporarily unavailable' >&2\nexit 1")
if(failing_result EQUAL 0 OR failing MATCHES "skipped: "
   OR NOT failing MATCHES "Resource temporarily unavailable")
  string(APPEND failed "\n  with a date that fails, it did not fail with date's words "
         "(${failing_result}): ${failing}")
endif()
probe(missing locale "printf 'C\\nC.utf8\\nPOSIX\\n'")
if(NOT missing_result EQUAL 0
   OR NOT missing MATCHES "skipped: the locale fr_FR.UTF-8 is not installed .*apt-get install locales-all")
  string(APPEND failed "\n  with no fr_FR.UTF-8 installed, it did not skip and say what to "
         "install (${missing_result}): ${missing}")
endif()
if(failed)
  message(FATAL_ERROR "The translated-locale test concludes the wrong thing:${failed}")
endif()
