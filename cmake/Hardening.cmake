# sample::hardening: the compile and link options of the OpenSSF compiler
# options guide. A flag that the compiler lacks, a _FORTIFY_SOURCE level
# (SAMPLE_FORTIFY_LEVEL) that the C library does not honour, and control-
# flow protection (SAMPLE_CONTROL_FLOW_PROTECTION) on a processor for which
# none is known each stop configure, which says what to set. The guide's
# warnings are in sample::warnings, and -D_GLIBCXX_ASSERTIONS is in
# sample::settings, as the tests must compile the program's source with it.
#
# Left out of the guide's list, and why; the tests expect the build to
# apply every other option of the guide, and none of those that lead
# these entries:
#   -Werror=format-security: sample::warnings warns of it, and the
#     program's one format string is a literal; the warnings-as-errors
#     presets make it an error.
#   -fstrict-flex-arrays=3: needs GCC 13 or clang 16, and the program has
#     no trailing arrays.
#   -ftrivial-auto-var-init=zero: clang 14 takes it only behind a flag
#     that announces its removal, and the one local array is written
#     before it is read.
#   -fno-delete-null-pointer-checks, -fno-strict-overflow,
#     -fno-strict-aliasing: the program relies on none of these
#     behaviours, and the guide leaves them to code that does.
#   -Wtrampolines: concerns GNU C's nested functions, which C++ lacks.
#   -Wl,-z,nodlopen, -fPIC -shared: concern shared objects; this is a
#     program.
#   -Wl,--as-needed, -Wl,--no-copy-dt-needed-entries: concern the
#     libraries of a dynamic link; the static default has none, and a
#     dynamic build needs only the C and C++ libraries.
#   -fhardened: GCC 14's shorthand for the options above.

include_guard(GLOBAL)
include(Options)
include(Probes)
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

set(sample_hardening_flags -fstack-protector-strong -fstack-clash-protection)
# Control-flow protection has a flag of its own on each processor.
set(sample_control_flow_flag "")
if(SAMPLE_CONTROL_FLOW_PROTECTION)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    set(sample_control_flow_flag -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(sample_control_flow_flag -mbranch-protection=standard)
  else()
    message(FATAL_ERROR "No control-flow protection is known for ${CMAKE_SYSTEM_PROCESSOR}; "
                        "configure with -DSAMPLE_CONTROL_FLOW_PROTECTION=OFF.")
  endif()
  list(APPEND sample_hardening_flags ${sample_control_flow_flag})
endif()
foreach(flag IN LISTS sample_hardening_flags)
  string(MAKE_C_IDENTIFIER "${flag}" name)
  sample_probe_result(have_flag ${name})
  check_cxx_compiler_flag("${flag}" ${have_flag})
  if(NOT ${have_flag})
    set(instead "")
    if(flag STREQUAL sample_control_flow_flag)
      set(instead "; configure with -DSAMPLE_CONTROL_FLOW_PROTECTION=OFF")
    endif()
    message(FATAL_ERROR "The C++ compiler does not accept ${flag}${instead}.")
  endif()
endforeach()

add_library(sample_hardening INTERFACE)
add_library(sample::hardening ALIAS sample_hardening)
target_compile_options(sample_hardening INTERFACE ${sample_hardening_flags})
target_link_options(sample_hardening INTERFACE
  LINKER:-z,relro,-z,now LINKER:-z,noexecstack)

# AddressSanitizer checks the same calls more closely, and glibc's fortified
# variants would take them out of its sight. Only the optimised build types
# apply the level, so only they probe for it and stop where it fails.
# CMake reads a build type in any case, as $<CONFIG:...> does.
set(sample_fortified_build_type FALSE)
string(TOUPPER "${CMAKE_BUILD_TYPE}" sample_build_type)
if(CMAKE_CONFIGURATION_TYPES OR sample_build_type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
  set(sample_fortified_build_type TRUE)
endif()
if(NOT SAMPLE_SANITIZE AND NOT SAMPLE_FORTIFY_LEVEL EQUAL 0 AND sample_fortified_build_type)
  # glibc quietly caps _FORTIFY_SOURCE at what it supports, so the level
  # asked for must be the one that the C library applies.
  set(level ${SAMPLE_FORTIFY_LEVEL})
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level}")
  sample_probe_result(have_fortify fortify_${level} ${CMAKE_REQUIRED_FLAGS})
  check_cxx_source_compiles("
#include <cstdio>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL != ${level}
#error _FORTIFY_SOURCE=${level} is not honoured
#endif
int main() { return 0; }
" ${have_fortify})
  cmake_pop_check_state()
  if(NOT ${have_fortify})
    math(EXPR lower "${level} - 1")
    message(FATAL_ERROR "The C library does not honour _FORTIFY_SOURCE=${level}; configure with "
                        "-DSAMPLE_FORTIFY_LEVEL=${lower}.")
  endif()
  # _FORTIFY_SOURCE works only on optimised code and warns without it. The
  # -U comes first and in the same list, as a toolchain may predefine it.
  target_compile_options(sample_hardening INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${level}>")
elseif(NOT SAMPLE_FORTIFY_LEVEL EQUAL 0)
  # A level that is not applied is said, given or not, so that a packager
  # who asked for one with a build type of their own learns where it went.
  if(SAMPLE_SANITIZE)
    set(sample_unfortified_by "SAMPLE_SANITIZE=ON")
  else()
    string(CONCAT sample_unfortified_by "the build type ${CMAKE_BUILD_TYPE}, which leaves "
                  "_FORTIFY_SOURCE to CPPFLAGS and CXXFLAGS")
  endif()
  message(STATUS "SAMPLE_FORTIFY_LEVEL: ${SAMPLE_FORTIFY_LEVEL} is not applied, as "
                 "${sample_unfortified_by}; only Release, RelWithDebInfo and MinSizeRel apply it")
endif()
