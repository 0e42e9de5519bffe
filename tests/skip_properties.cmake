# Reads the tests that this tree registers, as CTest sees them, and expects
# each that can skip to be counted as skipped when it does: a script
# test's SKIP_REGULAR_EXPRESSION must match what a script prints when it
# skips, leniently, and a GoogleTest case's must match GoogleTest's own
# line. Otherwise CTest counts the skip as a pass, and "100% tests passed"
# hides it.
#
# cmake -DFACTS=... -DWORK_DIR=... -P skip_properties.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

file(WRITE "${WORK_DIR}/skips.cmake"
     "include(\"${CMAKE_CURRENT_LIST_DIR}/script_support.cmake\")\n"
     "set(REQUIRE_ALL OFF)\nskip(\"a missing thing\")\n")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${FACTS}" -P "${WORK_DIR}/skips.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE script_skip ERROR_VARIABLE script_skip)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a lenient script that skips failed (${result}):\n${script_skip}")
endif()
set(gtest_skip "[  SKIPPED ] Suite.Case (0 ms)\n")

# CTest lists the tree's tests from a folder of its own, which keeps its
# logs out of the tree whose run this is.
file(WRITE "${WORK_DIR}/CTestTestfile.cmake" "subdirs(\"${BUILD_DIR}\")\n")
run("listing the tests" "${WORK_DIR}" "${CMAKE_CTEST_COMMAND}" --show-only=json-v1)
set(json "${out}")
string(JSON count LENGTH "${json}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "CTest lists no tests in ${BUILD_DIR}")
endif()

set(failed "")
set(scripts 0)
set(cases 0)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${json}" tests ${index} name)
  string(JSON command GET "${json}" tests ${index} command)
  if(command MATCHES "\"-P\"")
    set(skip_output "${script_skip}")
    math(EXPR scripts "${scripts} + 1")
  elseif(command MATCHES "\"--gtest_filter=")
    set(skip_output "${gtest_skip}")
    math(EXPR cases "${cases} + 1")
  else()
    continue()
  endif()
  set(regexes "")
  string(JSON properties ERROR_VARIABLE none GET "${json}" tests ${index} properties)
  if(none STREQUAL "NOTFOUND")
    string(JSON property_count LENGTH "${properties}")
    math(EXPR last_property "${property_count} - 1")
    foreach(p RANGE ${last_property})
      string(JSON property GET "${properties}" ${p} name)
      if(property STREQUAL "SKIP_REGULAR_EXPRESSION")
        string(JSON value_count LENGTH "${properties}" ${p} value)
        math(EXPR last_value "${value_count} - 1")
        foreach(v RANGE ${last_value})
          string(JSON regex GET "${properties}" ${p} value ${v})
          list(APPEND regexes "${regex}")
        endforeach()
      endif()
    endforeach()
  endif()
  set(counted FALSE)
  foreach(regex IN LISTS regexes)
    if(skip_output MATCHES "${regex}")
      set(counted TRUE)
    endif()
  endforeach()
  if(NOT counted)
    string(APPEND failed "\n  ${name}")
  endif()
endforeach()
if(scripts EQUAL 0 OR cases EQUAL 0)
  message(FATAL_ERROR "CTest lists ${scripts} script tests and ${cases} GoogleTest cases; "
                      "the listing was misread")
endif()
if(failed)
  message(FATAL_ERROR "A skip of these tests would count as a pass:${failed}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
