# Reads in the code of PROGRAM what the compiler's hardening left there.
# function_B, whose block buffer is a local array, must read the stack
# canary and call __stack_chk_fail when it is wrong (-fstack-protector-*);
# main must call the fortified fprintf, __fprintf_chk, in the builds that
# fortify (-D_FORTIFY_SOURCE) with g++. glibc's fortified fprintf is made
# with GCC's __builtin_va_arg_pack, which clang lacks, so a clang build
# calls the plain one. What leaves nothing to see here is read from the
# compile command (Binary.IsCompiledWithTheSettingsThatShip). GNU and LLVM
# objdump both read the code, each in its own notation. A call on POWER
# may name the callee's local entry point (+0x8), and on MIPS it goes
# through a table whose entries are read here.
#
# cmake -DFACTS=... -P compiled_hardening.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")

# name_got_calls(program code): appends to code the name of each function
# that it calls through MIPS's global offset table, as <name>, which
# objdump cannot give: the code loads the callee's address from the table
# into t9, at an offset from gp, which the function's first instructions
# set from its own address (lui, daddu with t9, daddiu). A static program's table holds the addresses
# that the linker wrote there.
function(name_got_calls program code)
  takes_arguments(name_got_calls 2 ${ARGC})
  if(NOT ${code} MATCHES "\tlui\tgp,0x([0-9a-f]+)\n")
    message(FATAL_ERROR "cannot find where the code of ${program} sets gp")
  endif()
  math(EXPR high "0x${CMAKE_MATCH_1}")
  if(high GREATER_EQUAL 0x8000)
    math(EXPR high "${high} - 0x10000")
  endif()
  if(NOT ${code} MATCHES "\tdaddiu\tgp,gp,(-?[0-9]+)\n")
    message(FATAL_ERROR "cannot find where the code of ${program} sets gp")
  endif()
  math(EXPR gp "${${code}_start} + ${high} * 0x10000 + ${CMAKE_MATCH_1}")
  run("readelf" "${CMAKE_CURRENT_BINARY_DIR}" "${READELF}" --wide --section-headers --symbols
      "${program}")
  set(elf "${out}")
  if(NOT elf MATCHES "\\] \\.got +PROGBITS +([0-9a-f]+) ([0-9a-f]+) ([0-9a-f]+) ")
    message(FATAL_ERROR "${program} has no .got section")
  endif()
  set(table "0x${CMAKE_MATCH_1}")
  set(table_offset "0x${CMAKE_MATCH_2}")
  string(REGEX MATCHALL "ld\tt9,-?[0-9]+\\(gp\\)" loads "${${code}}")
  set(names "")
  foreach(load IN LISTS loads)
    string(REGEX REPLACE "ld\tt9,(-?[0-9]+).*" "\\1" offset "${load}")
    math(EXPR position "${gp} + ${offset} - ${table} + ${table_offset}")
    file(READ "${program}" bytes OFFSET ${position} LIMIT 8 HEX)
    # The table's words are in the program's byte order, little-endian here.
    string(REGEX REPLACE "(..)(..)(..)(..)(..)(..)(..)(..)" "\\8\\7\\6\\5\\4\\3\\2\\1" address "${bytes}")
    string(REGEX REPLACE "^0+" "" address "${address}")
    string(REGEX MATCHALL "\n *[0-9]+: 0*${address} +[0-9]+ FUNC +[A-Z]+ +[A-Z]+ +[0-9]+ [^\n]+"
           symbols "${elf}")
    foreach(symbol IN LISTS symbols)
      string(REGEX REPLACE ".* ([^ ]+)$" "\\1" name "${symbol}")
      string(APPEND names "\n<${name}>")
    endforeach()
  endforeach()
  set(${code} "${${code}}${names}" PARENT_SCOPE)
endfunction()

set(failed "")
# The canary lies in the thread's control block on x86-64, at %fs:0x28,
# and on i686, at %gs:0x14. The failure path may be reached through its
# local alias.
disassemble("${PROGRAM}"
            "_Z10function_BRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES6_" function_B)
if(PROCESSOR STREQUAL "mips64el")
  name_got_calls("${PROGRAM}" function_B)
endif()
if(PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT function_B MATCHES "%fs:(0x28|40)")
  string(APPEND failed "\n  function_B reads no stack canary (%fs:0x28)")
elseif(PROCESSOR MATCHES "^i[3-6]86$" AND NOT function_B MATCHES "%gs:(0x14|20)")
  string(APPEND failed "\n  function_B reads no stack canary (%gs:0x14)")
endif()
if(NOT function_B MATCHES "<__stack_chk_fail(_local)?(@plt|\\+0x8)?>")
  string(APPEND failed "\n  function_B does not call __stack_chk_fail")
endif()

if(BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT SANITIZE
   AND CXX_COMPILER_ID STREQUAL "GNU")
  disassemble("${PROGRAM}" main main)
  if(PROCESSOR STREQUAL "mips64el")
    name_got_calls("${PROGRAM}" main)
  endif()
  if(NOT main MATCHES "<_*fprintf_chk(@plt|\\+0x8)?>")
    string(APPEND failed "\n  main does not call the fortified __fprintf_chk")
  endif()
endif()

if(failed)
  message(FATAL_ERROR "${PROGRAM} lacks this hardening:${failed}")
endif()
