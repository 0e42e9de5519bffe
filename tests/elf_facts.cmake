# Checks the hardening that the linker leaves visible in the ELF file
# BINARY, with STATIC on, that it needs no loader and no library, and with
# RELR on, that its relative relocations are packed.
#
# cmake -DREADELF=... -DBINARY=... -DSTATIC=ON|OFF -DRELR=ON|OFF -P elf_facts.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(READELF BINARY STATIC RELR)

execute_process(COMMAND "${READELF}" --wide --file-header --program-headers --dynamic
                        "${BINARY}"
                RESULT_VARIABLE result OUTPUT_VARIABLE elf ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed: ${err}")
endif()

set(failed "")
# expect(HAS|LACKS regex what): the readelf text must or must not match.
function(expect mode regex what)
  if(elf MATCHES "${regex}")
    set(matched TRUE)
  else()
    set(matched FALSE)
  endif()
  if((mode STREQUAL "HAS" AND NOT matched) OR (mode STREQUAL "LACKS" AND matched))
    set(failed "${failed}\n  ${what}" PARENT_SCOPE)
  endif()
endfunction()

expect(HAS "Type: +DYN " "is of ELF type DYN (position-independent)")
expect(HAS "\n +GNU_RELRO " "has a GNU_RELRO segment")
expect(HAS "\\(FLAGS\\) +[^\n]*BIND_NOW|\\(FLAGS_1\\) +Flags:[^\n]* NOW"
       "binds now (BIND_NOW)")
expect(HAS "\n +GNU_STACK +[^\n]* RW  " "has a GNU_STACK segment that is not executable")
if(STATIC)
  expect(LACKS "\n +INTERP " "has no INTERP segment")
  expect(LACKS "\\(NEEDED\\)" "has no NEEDED entry")
endif()
if(RELR)
  expect(HAS "\\(RELR\\) " "packs its relative relocations (DT_RELR)")
endif()

if(failed)
  message(FATAL_ERROR "${BINARY} fails these checks:${failed}")
endif()
