# What the tests expect of the processor that the tree was configured
# for, from a table of their own rather than from the variables that the
# build reads, so that a build that takes another processor's name, flag
# or architecture does not take its checks along with it.
# script_support.cmake includes this after the facts.

# The processor that the tree was configured for: the one that its cross
# preset names, or else the machine's own.
if(NOT CROSS_PROCESSOR STREQUAL "")
  set(TREE_PROCESSOR "${CROSS_PROCESSOR}")
else()
  set(TREE_PROCESSOR "${PROCESSOR}")
endif()

# One row for each processor: its name, its Debian architecture, the class,
# byte order and machine that readelf names, its control-flow protection
# (the flag, the instruction that main begins with, and what the release's
# README says it does; "-" where none is known) and the words that the
# release's README names it by.
set(processor_table
    "x86_64|amd64|ELF64|little endian|Advanced Micro Devices X86-64|-fcf-protection|endbr64|branch targets marked|x86-64"
    "aarch64|arm64|ELF64|little endian|AArch64|-mbranch-protection=standard|paciasp|return addresses signed and branch targets marked|64-bit ARM (aarch64)"
    "armhf|armhf|ELF32|little endian|ARM|-|-|-|32-bit ARM with hard float (armhf)"
    "i686|i386|ELF32|little endian|Intel 80386|-fcf-protection|endbr32|branch targets marked|32-bit x86 (i686)"
    "riscv64|riscv64|ELF64|little endian|RISC-V|-|-|-|64-bit RISC-V (riscv64)"
    "ppc64le|ppc64el|ELF64|little endian|PowerPC64|-|-|-|64-bit little-endian POWER (ppc64le)"
    "s390x|s390x|ELF64|big endian|IBM S/390|-|-|-|IBM Z (s390x)"
    "mips64el|mips64el|ELF64|little endian|MIPS R3000|-|-|-|64-bit little-endian MIPS (mips64el)")
set(processor_fields deb_architecture elf_class elf_data elf_machine control_flow_flag
                     control_flow_instruction control_flow_words readme_name)
set(processor_row "")
foreach(row IN LISTS processor_table)
  if(row MATCHES "^${TREE_PROCESSOR}\\|")
    string(REPLACE "|" ";" processor_row "${row}")
  endif()
endforeach()

# processor_fact(field var): in var, the field of the tree's processor's
# row; "" for a control-flow field where none is known. A processor that
# the table lacks stops the script that asks.
function(processor_fact field var)
  takes_arguments(processor_fact 2 ${ARGC})
  if(processor_row STREQUAL "")
    message(FATAL_ERROR "tests/lib/processors.cmake knows nothing of the processor "
                        "${TREE_PROCESSOR}; add its row there.")
  endif()
  list(FIND processor_fields "${field}" index)
  if(index LESS 0)
    message(FATAL_ERROR "processor_fact() knows no field ${field}")
  endif()
  math(EXPR index "${index} + 1")
  list(GET processor_row ${index} value)
  if(value STREQUAL "-")
    set(value "")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
