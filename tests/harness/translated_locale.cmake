# Runs the scripts that read readelf's, objdump's and groff's words, and
# the compile command, under a translated locale, as a user whose
# language is French would: each must pass as in the C locale. Where the
# locale is not installed, date names Thursday in English there, and the
# test skips (fails under SAMPLE_REQUIRE_ALL). GNU binutils speak French
# there; LLVM's tools, which a clang tree reads, speak English anyway.
#
# cmake -DFACTS=... -P translated_locale.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")

set(translated LC_ALL=fr_FR.UTF-8 LANG=fr_FR.UTF-8 LANGUAGE=fr)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${translated} date -u -d @0 +%A
                OUTPUT_VARIABLE thursday ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT thursday STREQUAL "jeudi")
  skip("the locale fr_FR.UTF-8 is not installed (on Debian: apt-get install locales-all)")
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
