# Reads in the code of PROGRAM what the compiler's hardening left there.
# function_B, whose block buffer is a local array, must read the stack
# canary and call __stack_chk_fail when it is wrong (-fstack-protector-*);
# main must call the fortified fprintf, __fprintf_chk, in the builds that
# fortify (-D_FORTIFY_SOURCE) with g++. glibc's fortified fprintf is made
# with GCC's __builtin_va_arg_pack, which clang lacks, so a clang build
# calls the plain one. What leaves nothing to see here is read from the
# compile command (Binary.IsCompiledWithTheSettingsThatShip). GNU and LLVM
# objdump both read the code, each in its own notation.
#
# cmake -DFACTS=... -P compiled_hardening.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")

set(failed "")
# The canary lies in the thread's control block on x86-64, at %fs:0x28.
# The failure path may be reached through its local alias.
disassemble("${PROGRAM}"
            "_Z10function_BRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES6_" function_B)
if(PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT function_B MATCHES "%fs:(0x28|40)")
  string(APPEND failed "\n  function_B reads no stack canary (%fs:0x28)")
endif()
if(NOT function_B MATCHES "<__stack_chk_fail(_local)?(@plt)?>")
  string(APPEND failed "\n  function_B does not call __stack_chk_fail")
endif()

if(BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT SANITIZE
   AND CXX_COMPILER_ID STREQUAL "GNU")
  disassemble("${PROGRAM}" main main)
  if(NOT main MATCHES "<_*fprintf_chk(@plt)?>")
    string(APPEND failed "\n  main does not call the fortified __fprintf_chk")
  endif()
endif()

if(failed)
  message(FATAL_ERROR "${PROGRAM} lacks this hardening:${failed}")
endif()
