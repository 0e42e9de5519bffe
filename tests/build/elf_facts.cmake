# Checks that the ELF file PROGRAM is made for the tree's processor, of
# the class, byte order and machine that tests/harness/processors.cmake gives
# it, and the hardening that the linker leaves visible in it: with STATIC
# on, that it needs no loader and no library, and is position-independent
# unless STATIC_PIE is off, when it is a static executable at a fixed
# address, which has nothing to bind at run time; that its relative
# relocations are packed just when RELR is on; and, with
# CONTROL_FLOW_PROTECTION on, that main begins with the processor's
# control-flow protection: endbr64 on x86-64, endbr32 on i686, and on
# aarch64 paciasp, which signs the return address. The static C library
# has neither, so the linker leaves their marking out of the file's
# property note, and the note is not looked for.
#
# cmake -DFACTS=... -P elf_facts.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
set(BINARY "${PROGRAM}")

execute_process(COMMAND "${READELF}" --wide --file-header --program-headers --dynamic
                        "${BINARY}"
                RESULT_VARIABLE result OUTPUT_VARIABLE elf ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed: ${err}")
endif()

set(failed "")
# expect(HAS|LACKS regex what): the readelf text must or must not match.
function(expect mode regex what)
  takes_arguments(expect 3 ${ARGC})
  pattern_given(expect "${regex}")
  if(NOT mode MATCHES "^(HAS|LACKS)$")
    message(FATAL_ERROR "expect() takes HAS or LACKS, not ${mode}")
  endif()
  if(elf MATCHES "${regex}")
    set(matched TRUE)
  else()
    set(matched FALSE)
  endif()
  if((mode STREQUAL "HAS" AND NOT matched) OR (mode STREQUAL "LACKS" AND matched))
    set(failed "${failed}\n  ${what}" PARENT_SCOPE)
  endif()
endfunction()

# The class, the byte order and the machine that readelf names for the
# tree's processor; ARM's flags say which floating-point calling convention.
processor_fact(elf_class class)
processor_fact(elf_data data)
processor_fact(elf_machine machine)
if(TREE_PROCESSOR STREQUAL "armhf")
  expect(HAS "Flags: +[^\n]*hard-float ABI" "uses the hard-float calling convention")
endif()
expect(HAS "Class: +${class}\n" "is of class ${class}")
expect(HAS "Data: +2's complement, ${data}\n" "is ${data}")
expect(HAS "Machine: +${machine}\n" "is made for ${machine}")

if(STATIC AND NOT STATIC_PIE)
  expect(HAS "Type: +EXEC " "is of ELF type EXEC (static, at a fixed address)")
  expect(HAS "There is no dynamic section" "has no dynamic section, so nothing to bind")
else()
  expect(HAS "Type: +DYN " "is of ELF type DYN (position-independent)")
  expect(HAS "\\(FLAGS\\) +[^\n]*BIND_NOW|\\(FLAGS_1\\) +Flags:[^\n]* NOW"
         "binds now (BIND_NOW)")
endif()
expect(HAS "\n +GNU_RELRO " "has a GNU_RELRO segment")
expect(HAS "\n +GNU_STACK +[^\n]* RW  " "has a GNU_STACK segment that is not executable")
if(STATIC)
  expect(LACKS "\n +INTERP " "has no INTERP segment")
  expect(LACKS "\\(NEEDED\\)" "has no NEEDED entry")
endif()
if(RELR)
  expect(HAS "\\(RELR\\) " "packs its relative relocations (DT_RELR)")
else()
  expect(LACKS "\\(RELR\\) " "leaves its relative relocations unpacked (no DT_RELR)")
endif()

set(entry_instruction "")
if(CONTROL_FLOW_PROTECTION)
  processor_fact(control_flow_instruction entry_instruction)
endif()
# The first four bytes of main: one instruction on each of these processors.
if(entry_instruction)
  disassemble("${BINARY}" main main 4)
  if(NOT main MATCHES "[ \t]${entry_instruction}[ \t\n]")
    set(failed "${failed}\n  begins main with ${entry_instruction}")
  endif()
endif()

if(failed)
  message(FATAL_ERROR "${BINARY} fails these checks:${failed}")
endif()
