# Reads what the preset PRESET, through which this tree was configured,
# promises in its displayName, and expects what the tree built to keep it,
# both ways: warnings as errors exactly where it says so (-Werror on the
# program's compile command), AddressSanitizer and UndefinedBehaviorSanitizer
# likewise, the compiler that it names, a dynamic program where it says so,
# a static one at a fixed address and one without control-flow protection
# likewise (the ELF and code checks hold the binary to those settings),
# emulation and the processor that it names, the fuzz targets and the time
# that their bounded runs are registered for; and one way, as a user's own locale may be any: the translated locale that it
# names, under which the tests then run.
#
# cmake -DFACTS=... -DPRESET=... -P preset_promises.cmake

# The locale that the test runs under, which the scripts' library sets to C.
set(test_locale "$ENV{LC_ALL}")
include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(PRESET)

preset_field("${SOURCE_DIR}" configurePresets "${PRESET}" promise displayName)
if(promise STREQUAL "")
  message(FATAL_ERROR "CMakePresets.json has no preset ${PRESET} with a displayName")
endif()

file(READ "${COMPILE_COMMANDS}" json)
string(JSON entries LENGTH "${json}")
math(EXPR last "${entries} - 1")
set(command "")
foreach(e RANGE ${last})
  string(JSON file GET "${json}" ${e} file)
  if(file MATCHES "/sample\\.cpp$")
    string(JSON command GET "${json}" ${e} command)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "${COMPILE_COMMANDS} has no compile of sample.cpp")
endif()

set(failed "")
# promised(words property what): the displayName says words exactly where
# property holds.
function(promised words property what)
  string(FIND "${promise}" "${words}" at)
  if(at EQUAL -1 AND property)
    string(APPEND failed "\n  the tree ${what}, which \"${promise}\" does not promise")
  elseif(NOT at EQUAL -1 AND NOT property)
    string(APPEND failed "\n  \"${promise}\" promises ${words}, but the tree does not keep it")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

# holds(var text regex): var is TRUE where text matches regex.
function(holds var text regex)
  if(text MATCHES "${regex}")
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()

holds(werror " ${command} " " -Werror ")
promised("warnings as errors" ${werror} "makes warnings errors")
holds(sanitized " ${command} " " -fsanitize=address,undefined ")
promised("ASan and UBSan" ${sanitized} "builds under ASan and UBSan")
holds(dynamic "${STATIC}" "^(OFF|FALSE|0|)$")
promised("dynamic" ${dynamic} "links a dynamic program")
holds(fixed "${STATIC}:${STATIC_PIE}" "^(ON|TRUE|YES|1):(OFF|FALSE|NO|0)$")
promised("static at a fixed address" ${fixed} "links the static program at a fixed address")
holds(unprotected "${CONTROL_FLOW_PROTECTION}" "^(OFF|FALSE|NO|0)$")
promised("without control-flow protection" ${unprotected} "builds without control-flow protection")
holds(emulated "${EMULATOR}" ".")
promised("under emulation" ${emulated} "runs the tests under emulation")
if(EXISTS "${BUILD_DIR}/fuzz/fuzz_function_A" AND EXISTS "${BUILD_DIR}/fuzz/fuzz_function_B")
  set(fuzzing TRUE)
else()
  set(fuzzing FALSE)
endif()
promised("the fuzz targets" ${fuzzing} "builds the fuzz targets")
# Each fuzz target that the tree builds is run over its seeds, and
# mutated from them, by a test of its own.
tests_json("${BUILD_DIR}" json)
check_names("${json}" checks)
file(GLOB targets RELATIVE "${BUILD_DIR}/fuzz" "${BUILD_DIR}/fuzz/fuzz_*")
foreach(target IN LISTS targets)
  string(REGEX REPLACE "^fuzz_" "" function "${target}")
  foreach(run IN ITEMS HoldsForItsSeedCorpus HoldsForABoundedRun)
    if(NOT "Fuzz.${function}.${run}" IN_LIST checks)
      string(APPEND failed "\n  the tree builds ${target} but registers no Fuzz.${function}.${run}")
    endif()
  endforeach()
endforeach()
# The time of the fuzz targets' bounded runs lives in their registration;
# the displayName says it as the tree's tests are given it.
test_commands("${json}" "^Fuzz\\..*\\.HoldsForABoundedRun$" fuzz_runs)
set(fuzz_seconds "")
foreach(name IN LISTS fuzz_runs)
  if(command_of_${name} MATCHES "(^|;)-DSECONDS=([^;]*)")
    list(APPEND fuzz_seconds "${name} for ${CMAKE_MATCH_2} s")
  else()
    list(APPEND fuzz_seconds "${name} for no time")
  endif()
endforeach()
if(promise MATCHES "for ([0-9]+) s each")
  set(each "${CMAKE_MATCH_1}")
  if(fuzz_seconds STREQUAL "")
    string(APPEND failed "\n  \"${promise}\" promises runs of ${each} s each, but the tree "
           "registers none")
  endif()
  foreach(run IN LISTS fuzz_seconds)
    if(NOT run MATCHES " for ${each} s$")
      string(APPEND failed "\n  \"${promise}\" promises runs of ${each} s each, but the tree "
             "registers ${run}")
    endif()
  endforeach()
elseif(fuzz_seconds)
  string(APPEND failed "\n  the tree registers ${fuzz_seconds}, which \"${promise}\" does not "
         "say for how long")
endif()
# The compiler and the processor, where the preset names them.
if(promise MATCHES "\\(g\\+\\+" AND NOT CXX_COMPILER_ID STREQUAL "GNU")
  string(APPEND failed "\n  \"${promise}\" names g++, but the tree compiles with ${CXX_COMPILER_ID}")
endif()
if(promise MATCHES "\\(clang\\+\\+" AND NOT CXX_COMPILER_ID STREQUAL "Clang")
  string(APPEND failed "\n  \"${promise}\" names clang++, but the tree compiles with "
         "${CXX_COMPILER_ID}")
endif()
if(promise MATCHES "^([a-z0-9_]+): " AND NOT CMAKE_MATCH_1 STREQUAL PROCESSOR)
  string(APPEND failed "\n  \"${promise}\" names ${CMAKE_MATCH_1}, but the tree is for ${PROCESSOR}")
endif()
if(promise MATCHES "under a translated locale \\(([^)]+)\\)")
  set(locale "${CMAKE_MATCH_1}")
  if(NOT test_locale STREQUAL locale)
    string(APPEND failed "\n  \"${promise}\" promises the tests the locale ${locale}, but they run "
           "under LC_ALL=${test_locale}")
  else()
    # Installed, it names Thursday in its own words.
    run("date under ${locale}" "${BUILD_DIR}" "${CMAKE_COMMAND}" -E env "LC_ALL=${locale}"
        date -u -d @0 +%A)
    if(out STREQUAL "Thursday\n")
      string(APPEND failed "\n  \"${promise}\" promises the locale ${locale}, which is not "
             "installed (on Debian: apt-get install locales-all)")
    endif()
  endif()
endif()
if(promise MATCHES "from a path that holds a space" AND NOT BUILD_DIR MATCHES " ")
  string(APPEND failed "\n  \"${promise}\" promises a path that holds a space, but the tree is "
         "${BUILD_DIR}")
endif()

if(failed)
  message(FATAL_ERROR "The tree does not build what its preset ${PRESET} promises:${failed}")
endif()
