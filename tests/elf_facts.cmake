# Checks the hardening that the linker leaves visible in the ELF file
# BINARY, and with STATIC on, that it needs no loader and no library.
#
# cmake -DREADELF=... -DBINARY=... -DSTATIC=ON|OFF -P elf_facts.cmake

foreach(required READELF BINARY STATIC)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

execute_process(COMMAND "${READELF}" --wide --file-header --program-headers --dynamic
                        "${BINARY}"
                RESULT_VARIABLE result OUTPUT_VARIABLE elf ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed: ${err}")
endif()

set(failed "")
if(NOT elf MATCHES "Type: +DYN ")
  string(APPEND failed "\n  is of ELF type DYN (position-independent)")
endif()
if(NOT elf MATCHES "\n +GNU_RELRO ")
  string(APPEND failed "\n  has a GNU_RELRO segment")
endif()
if(NOT elf MATCHES "\\(FLAGS\\) +[^\n]*BIND_NOW|\\(FLAGS_1\\) +Flags:[^\n]* NOW")
  string(APPEND failed "\n  binds now (BIND_NOW)")
endif()
if(NOT elf MATCHES "\n +GNU_STACK +[^\n]* RW  ")
  string(APPEND failed "\n  has a GNU_STACK segment that is not executable")
endif()
if(STATIC)
  if(elf MATCHES "\n +INTERP ")
    string(APPEND failed "\n  has no INTERP segment")
  endif()
  if(elf MATCHES "\\(NEEDED\\)")
    string(APPEND failed "\n  has no NEEDED entry")
  endif()
endif()

if(failed)
  message(FATAL_ERROR "${BINARY} fails these checks:${failed}")
endif()
