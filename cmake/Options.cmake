# The build type and the project's settings, each an explicit cache
# variable with a documented default and checked at configure: a value that
# is none of the known ones stops configure, which lists them. Where the
# toolchain cannot do what a setting asks, the module that applies it stops
# configure and names the value that would work; nothing is left out on the
# quiet. SAMPLE_REQUIRE_ALL concerns the tests alone.

include_guard(GLOBAL)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
  set_property(CACHE CMAKE_BUILD_TYPE PROPERTY STRINGS
               Debug Release RelWithDebInfo MinSizeRel)
endif()

# sample_boolean(var value what [also]): var is ON or OFF as value reads as
# a CMake boolean; any other text stops rather than reading as OFF, as if()
# would read it, and names what else the setting takes, where it takes more.
function(sample_boolean var value what)
  string(TOUPPER "${value}" upper)
  if(upper MATCHES "^(ON|YES|TRUE|Y|0*[1-9][0-9]*)$")
    set(${var} ON PARENT_SCOPE)
  elseif(upper MATCHES "^(OFF|NO|FALSE|N|0+|)$")
    set(${var} OFF PARENT_SCOPE)
  else()
    set(also "")
    if(ARGC GREATER 3)
      set(also "${ARGV3}")
    endif()
    message(FATAL_ERROR "${what} must be ${also}a boolean (ON, TRUE, YES, 1 or OFF, FALSE, NO, "
                        "0), not \"${value}\".")
  endif()
endfunction()

# sample_option(name help default): a boolean setting, checked.
macro(sample_option name help default)
  option(${name} "${help}" ${default})
  sample_boolean(sample_option_value "$CACHE{${name}}" "${name}")
endmacro()

# sample_dependent_option(name help default condition): a boolean setting
# that can be ON only where condition holds. A value given is honoured, or
# where it asks for ON and condition does not hold, configure stops and
# names the settings of condition. With default ON, the setting follows the
# others until it is given: the cache holds AUTO, which is ON where
# condition holds and OFF elsewhere at every configure, and configure says
# so when that is OFF. The help text that cmake -LH shows says what AUTO
# means. With default OFF there is nothing to follow, and the cache holds
# OFF until it is given.
macro(sample_dependent_option name help default condition)
  string(REGEX REPLACE " +" ";" sample_condition_words "${condition}")
  if(${sample_condition_words})
    set(sample_condition_holds ON)
  else()
    set(sample_condition_holds OFF)
  endif()
  string(REGEX MATCHALL "SAMPLE_[A-Z_]+" sample_condition_settings "${condition}")
  set(sample_condition_values "")
  foreach(sample_setting IN LISTS sample_condition_settings)
    list(APPEND sample_condition_values "${sample_setting}=${${sample_setting}}")
  endforeach()
  list(JOIN sample_condition_values ", " sample_condition_values)
  # cmake_dependent_option, which earlier versions used, left an INTERNAL
  # entry where the condition did not hold: no value that anyone gave.
  get_property(sample_setting_type CACHE ${name} PROPERTY TYPE)
  if(sample_setting_type STREQUAL "INTERNAL")
    unset(${name} CACHE)
  endif()
  if(${default})
    set(sample_setting_help
        "${help}: ON, OFF, or AUTO for ON where ${condition} and OFF elsewhere")
    # An entry that -D made has no type and no help, and one that an
    # earlier version made is BOOL: each takes this setting's.
    set(${name} AUTO CACHE STRING "${sample_setting_help}")
    set_property(CACHE ${name} PROPERTY TYPE STRING)
    set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
  else()
    set(sample_setting_help "${help}")
    set(${name} OFF CACHE BOOL "${sample_setting_help}")
    set_property(CACHE ${name} PROPERTY TYPE BOOL)
  endif()
  set_property(CACHE ${name} PROPERTY HELPSTRING "${sample_setting_help}")
  string(TOUPPER "$CACHE{${name}}" sample_setting_value)
  if(${default} AND sample_setting_value STREQUAL "AUTO")
    if(sample_condition_holds)
      set(${name} ON)
    else()
      set(${name} OFF)
      message(STATUS "${name}: OFF, as ${sample_condition_values} (it needs ${condition})")
    endif()
  else()
    if(${default})
      sample_boolean(${name} "$CACHE{${name}}" "${name}" "AUTO or ")
    else()
      sample_boolean(${name} "$CACHE{${name}}" "${name}")
    endif()
    if(${name} AND NOT sample_condition_holds)
      message(FATAL_ERROR "${name}=ON conflicts with ${sample_condition_values}: it needs "
                          "${condition}; configure with -D${name}=OFF or change those.")
    endif()
  endif()
endmacro()

# CI sets the environment variable so that every tree it configures is
# strict. Set, it wins over the cache at every configure, so that a tree
# configured earlier without it cannot stay lenient.
option(SAMPLE_REQUIRE_ALL
       "Fail the tests that would skip for want of something on the machine" OFF)
if(NOT "$ENV{SAMPLE_REQUIRE_ALL}" STREQUAL "")
  sample_boolean(require_all "$ENV{SAMPLE_REQUIRE_ALL}"
                 "The environment variable SAMPLE_REQUIRE_ALL")
else()
  sample_boolean(require_all "${SAMPLE_REQUIRE_ALL}" "SAMPLE_REQUIRE_ALL")
endif()
set_property(CACHE SAMPLE_REQUIRE_ALL PROPERTY VALUE ${require_all})
message(STATUS "SAMPLE_REQUIRE_ALL: ${SAMPLE_REQUIRE_ALL}")

sample_option(SAMPLE_BUILD_TESTS "Build the unit and end-to-end tests (needs GoogleTest)" OFF)
sample_option(SAMPLE_SANITIZE
              "Build sample and its tests with AddressSanitizer and UndefinedBehaviorSanitizer"
              OFF)
sample_option(SAMPLE_FUZZ "Build the libFuzzer targets fuzz_* (needs clang)" OFF)
sample_option(SAMPLE_BREAKS
              "Register only the break register's entries as tests (needs SAMPLE_BUILD_TESTS)"
              OFF)
sample_option(SAMPLE_CI_CHECKS
              "Register only CI's checks of the release and the benchmark as tests (needs SAMPLE_BUILD_TESTS)"
              OFF)
# The sanitizers' run time is a shared library, so a sanitized sample is
# always dynamic. OFF where the static C and C++ libraries are not
# installed (on Fedora, glibc-static and libstdc++-static).
sample_dependent_option(SAMPLE_STATIC "Link sample as one static executable" ON
                        "NOT SAMPLE_SANITIZE")
# Some C libraries lack the start-up code that relocates a static program
# (rcrt1.o); OFF links it at a fixed address instead.
sample_dependent_option(SAMPLE_STATIC_PIE "Make the static sample position-independent" ON
                        "SAMPLE_STATIC")
# A program at a fixed address has no relative relocations to pack. OFF
# for binutils before 2.38, glibc before 2.36, or a linker without
# -z pack-relative-relocs; no probe runs then.
sample_dependent_option(SAMPLE_PACK_RELOCATIONS
                        "Pack relative relocations (-z pack-relative-relocs), with which a \
dynamic sample needs glibc 2.36 or later (GLIBC_ABI_DT_RELR) where it runs, a need that \
dpkg-shlibdeps does not infer" ON "NOT SAMPLE_STATIC OR SAMPLE_STATIC_PIE")
# OFF on a processor for which no control-flow protection is known, as
# on all but x86 and aarch64.
sample_option(SAMPLE_CONTROL_FLOW_PROTECTION
              "Mark branch targets, and on aarch64 sign return addresses" ON)
# A distribution makes its own package; the presets that make this one
# say so. It needs dpkg-dev.
sample_dependent_option(SAMPLE_DEBIAN_PACKAGE
                        "Make a Debian package of the static program in the release" OFF
                        "SAMPLE_STATIC")

# The build type None and the others that do not optimise leave
# _FORTIFY_SOURCE to the packager's flags. 2 for glibc before 2.34.
set(sample_fortify_levels 0 1 2 3)
set(SAMPLE_FORTIFY_LEVEL 3 CACHE STRING
    "The _FORTIFY_SOURCE level of the optimised build types: 1, 2 or 3, or 0 for none")
set_property(CACHE SAMPLE_FORTIFY_LEVEL PROPERTY STRINGS ${sample_fortify_levels})
if(NOT SAMPLE_FORTIFY_LEVEL IN_LIST sample_fortify_levels)
  list(JOIN sample_fortify_levels ", " known)
  message(FATAL_ERROR "SAMPLE_FORTIFY_LEVEL must be one of ${known}, "
                      "not \"${SAMPLE_FORTIFY_LEVEL}\".")
endif()

# Only the cross toolchain file reads the triplet: given without it, the
# tree would build for this machine in silence.
if(NOT CMAKE_CROSSCOMPILING AND (DEFINED SAMPLE_CROSS_TRIPLET OR DEFINED SAMPLE_CROSS_PROCESSOR))
  message(FATAL_ERROR "SAMPLE_CROSS_TRIPLET and SAMPLE_CROSS_PROCESSOR are read by the cross "
                      "toolchain file alone; configure with "
                      "--toolchain cmake/linux-gnu-cross.cmake, or without them.")
endif()
if(SAMPLE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SAMPLE_FUZZ needs clang for libFuzzer; "
                      "configure with -DCMAKE_CXX_COMPILER=clang++.")
endif()
if(SAMPLE_BREAKS AND NOT SAMPLE_BUILD_TESTS)
  message(FATAL_ERROR "SAMPLE_BREAKS registers tests, so it needs SAMPLE_BUILD_TESTS.")
endif()
if(SAMPLE_CI_CHECKS AND NOT SAMPLE_BUILD_TESTS)
  message(FATAL_ERROR "SAMPLE_CI_CHECKS registers tests, so it needs SAMPLE_BUILD_TESTS.")
endif()
