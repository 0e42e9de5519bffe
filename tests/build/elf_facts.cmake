# Checks that the ELF file PROGRAM is made for PROCESSOR, and the hardening
# that the linker leaves visible in it: with STATIC on, that it needs no
# loader and no library, and is position-independent unless STATIC_PIE is
# off, when it is a static executable at a fixed address, which has
# nothing to bind at run time; that its relative relocations are packed
# just when RELR is on; and, with CONTROL_FLOW_PROTECTION on, that main
# begins with the control-flow protection of PROCESSOR: endbr64 on x86-64,
# endbr32 on i686, and on aarch64 paciasp, which signs the return address.
# The static C library has neither, so the linker leaves
# their marking out of the file's property note, and the note is not
# looked for.
#
# cmake -DFACTS=... -P elf_facts.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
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

# The class, the byte order and the machine that readelf names for each
# processor; ARM's flags say which floating-point calling convention.
set(class ELF64)
set(data "little endian")
if(PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(machine "Advanced Micro Devices X86-64")
elseif(PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(machine AArch64)
elseif(PROCESSOR STREQUAL "armhf")
  set(class ELF32)
  set(machine ARM)
  expect(HAS "Flags: +[^\n]*hard-float ABI" "uses the hard-float calling convention")
elseif(PROCESSOR MATCHES "^i[3-6]86$")
  set(class ELF32)
  set(machine "Intel 80386")
elseif(PROCESSOR STREQUAL "riscv64")
  set(machine RISC-V)
elseif(PROCESSOR STREQUAL "ppc64le")
  set(machine PowerPC64)
elseif(PROCESSOR STREQUAL "s390x")
  set(data "big endian")
  set(machine "IBM S/390")
elseif(PROCESSOR STREQUAL "mips64el")
  set(machine "MIPS R3000")
else()
  message(FATAL_ERROR "No ELF machine is known for ${PROCESSOR}; add it to this script.")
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

if(NOT CONTROL_FLOW_PROTECTION)
  set(entry_instruction "")
elseif(PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(entry_instruction endbr64)
elseif(PROCESSOR MATCHES "^i[3-6]86$")
  set(entry_instruction endbr32)
elseif(PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(entry_instruction paciasp)
else()
  set(entry_instruction "")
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
