# What the tests expect of the processor that the tree was configured
# for, from a table of their own rather than from the variables that the
# build reads, so that a build that takes another processor's name, flag
# or architecture does not take its checks along with it; and the names of
# the release's files that follow from it. script_support.cmake includes
# this after the facts.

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
    message(FATAL_ERROR "tests/harness/processors.cmake knows nothing of the processor "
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

# The release's files, named for the tree's processor: the archive (and
# the folder that it holds), and the Debian package where the tree makes
# one.
set(ARCHIVE "sample-${VERSION}-linux-${TREE_PROCESSOR}")
set(DEB_NAME "")
if(DEBIAN_PACKAGE AND NOT processor_row STREQUAL "")
  processor_fact(deb_architecture deb_architecture)
  set(DEB_NAME "sample_${VERSION}_${deb_architecture}.deb")
endif()

# expect_released(folder): the release's files in folder, as packing left
# them there, are ARCHIVE.tar.gz, the Debian package where the tree makes
# one, and a .sha256 beside each, and nothing else of their kinds.
function(expect_released folder)
  takes_arguments(expect_released 1 ${ARGC})
  set(expected "${ARCHIVE}.tar.gz" "${ARCHIVE}.tar.gz.sha256")
  if(DEBIAN_PACKAGE)
    # Stops where the table lacks the processor, whose row DEB_NAME needs.
    processor_fact(deb_architecture architecture)
    list(APPEND expected "${DEB_NAME}" "${DEB_NAME}.sha256")
  endif()
  list(SORT expected)
  file(GLOB made RELATIVE "${folder}" "${folder}/*.tar.gz" "${folder}/*.deb" "${folder}/*.sha256")
  list(SORT made)
  if(NOT made STREQUAL expected)
    list(JOIN made ", " made)
    list(JOIN expected ", " expected)
    message(FATAL_ERROR "packing for ${TREE_PROCESSOR} made, in ${folder}:\n  ${made}\n"
                        "not:\n  ${expected}")
  endif()
endfunction()

# readme_says(said said_otherwise more): in expect_release_readme(), a
# line of failed where the README, folded, does not say said (shown with
# more after it), with what it says instead where said_otherwise, a
# regular expression, finds that.
function(readme_says said said_otherwise more)
  string(FIND "${folded}" "${said}" at)
  if(at EQUAL -1)
    if(folded MATCHES "${said_otherwise}")
      string(APPEND failed "\n  ${what} says \"${CMAKE_MATCH_1}\", not \"${said}${more}\"")
    else()
      string(APPEND failed "\n  ${what} does not say \"${said}${more}\"")
    endif()
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

# expect_release_readme(readme binary var): appends to var a line for each
# thing that the release's README readme says of its program, binary, that
# is not so: the title and the section "This build" must name the tree's
# processor by its words; the program must be said to be
# position-independent where the ELF file is of type DYN and linked at a
# fixed address where it is of type EXEC, and linked against the C and C++
# libraries just where it has an INTERP segment, for a machine of the
# processor's; and its control-flow protection must be the processor's,
# with its flag, just where the tree's program, PROGRAM, begins main with
# the processor's instruction, which the stripped binary cannot show, and
# none elsewhere.
function(expect_release_readme readme binary var)
  takes_arguments(expect_release_readme 3 ${ARGC})
  set(failed "${${var}}")
  set(what "${readme}")
  processor_fact(readme_name processor_name)
  processor_fact(elf_machine machine)
  file(READ "${readme}" text)
  string(REGEX REPLACE "[ \n]+" " " folded "${text}")

  if(NOT text MATCHES "^# sample ${VERSION} for GNU/Linux on ([^\n]*)\n")
    string(APPEND failed "\n  ${what} has no title \"# sample ${VERSION} for GNU/Linux on ...\"")
  elseif(NOT CMAKE_MATCH_1 STREQUAL processor_name)
    string(APPEND failed "\n  ${what} is titled for ${CMAKE_MATCH_1}, not ${processor_name}")
  endif()

  run("readelf" "${CMAKE_CURRENT_BINARY_DIR}" "${READELF}" --wide --file-header
      --program-headers "${binary}")
  set(elf "${out}")
  if(NOT elf MATCHES "Machine: +${machine}\n")
    string(APPEND failed "\n  the program beside ${what} is not made for ${machine}")
  endif()
  if(elf MATCHES "\n +INTERP ")
    set(link "a position-independent executable linked against the C and C++ libraries")
  elseif(elf MATCHES "Type: +DYN ")
    set(link "one static position-independent executable,")
  elseif(elf MATCHES "Type: +EXEC ")
    set(link "one static executable, linked at a fixed address,")
  else()
    message(FATAL_ERROR "${binary} is neither of ELF type DYN nor EXEC:\n${elf}")
  endif()
  readme_says("The program is for ${processor_name} GNU/Linux: ${link}"
              "(The program is for [^.]*)\\." " ...")

  processor_fact(control_flow_instruction instruction)
  set(protection none)
  if(NOT instruction STREQUAL "")
    disassemble("${PROGRAM}" main main 4)
    if(main MATCHES "[ \t]${instruction}[ \t\n]")
      processor_fact(control_flow_words words)
      processor_fact(control_flow_flag flag)
      set(protection "${words} (${flag})")
    endif()
  endif()
  readme_says("Its control-flow protection: ${protection}."
              "(Its control-flow protection: [^.]*\\.)" "")
  set(${var} "${failed}" PARENT_SCOPE)
endfunction()
