# Runs the scripts that read readelf's, objdump's and groff's words, and
# the compile command, under a translated locale, as a user whose
# language is French would: each must pass as in the C locale. The test
# skips (fails under SAMPLE_REQUIRE_ALL) only where `locale -a` lists no
# fr_FR.UTF-8; where it does, date must name Thursday in French there, and
# anything else, a failure of date or of locale among it, fails the test
# with what they said, as it says nothing of whether the locale is there.
# GNU binutils speak French there; LLVM's tools, which a clang tree reads,
# speak English anyway.
#
# cmake -DFACTS=... -P translated_locale.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")

needed(locales-all)
set(translated LC_ALL=fr_FR.UTF-8 LANG=fr_FR.UTF-8 LANGUAGE=fr)
run("listing the installed locales" "${CMAKE_CURRENT_BINARY_DIR}" locale -a)
# glibc lists fr_FR.UTF-8 as fr_FR.utf8.
string(TOLOWER "${out}" installed)
if(NOT installed MATCHES "(^|\n)fr_fr\.utf-?8\n")
  skip(locales-all "the locale fr_FR.UTF-8 is not installed (on Debian: apt-get install locales-all)")
endif()
run("date under fr_FR.UTF-8" "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_COMMAND}" -E env
    ${translated} date -u -d @0 +%A)
string(STRIP "${out}" thursday)
if(NOT thursday STREQUAL "jeudi")
  message(FATAL_ERROR "locale -a lists fr_FR.UTF-8, but date names Thursday \"${thursday}\" "
                      "there, not \"jeudi\": the locale is not what the test takes it for")
endif()

set(failed "")
foreach(script IN ITEMS build/elf_facts build/compiled_hardening build/compile_command
                       documents/man_page)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${translated}
                          "${CMAKE_COMMAND}" "-DFACTS=${FACTS}"
                          -P "${CMAKE_CURRENT_LIST_DIR}/../${script}.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    string(APPEND failed "\n${script}.cmake:\n${output}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "Under fr_FR.UTF-8, these scripts fail:${failed}")
endif()
