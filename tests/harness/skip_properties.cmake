# Reads the tests that this tree registers, as CTest sees them, and expects
# each that can skip to be counted as skipped when it does, or in a strict
# tree, where nothing may skip, as a failure: a script test's
# SKIP_REGULAR_EXPRESSION (when strict, its FAIL_REGULAR_EXPRESSION) must
# match what a script prints when it skips, and a GoogleTest case's must
# match GoogleTest's own line; when strict, every such test must also
# require the fixture whose cleanup, Skips.NoneInThisStrictRun, fails on
# any skip of the run. Otherwise CTest counts the skip as a pass, and "100%
# tests passed" hides it. A tree of the other strictness, configured
# beside this one, must register its script tests the other way; a
# lenient tree, none of the tests that mean something in a strict one only,
# which would only skip there, and a strict one all; and a strict tree
# whose settings leave out a test that it could run must fail its last
# check. A lenient tree says at configure what it leaves out of a strict
# one's tests (and its run lists each skip with its need and its reason:
# skip_listing.cmake).
#
# cmake -DFACTS=... -DWORK_DIR=... -P skip_properties.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)

file(WRITE "${WORK_DIR}/skips.cmake"
     "include(\"${CMAKE_CURRENT_LIST_DIR}/script_support.cmake\")\n"
     "set(REQUIRE_ALL OFF)\nskip(a-missing-thing \"a missing thing\")\n")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${FACTS}" -P "${WORK_DIR}/skips.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE script_skip ERROR_VARIABLE script_skip)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a lenient script that skips failed (${result}):\n${script_skip}")
endif()
set(gtest_skip "[  SKIPPED ] Suite.Case (0 ms)\n")

# check_tree(build strict scripts_only): the tests of the tree build,
# registered as strict says; of its script tests alone with scripts_only.
function(check_tree build strict scripts_only)
  set(script_counting SKIP_REGULAR_EXPRESSION)
  if(strict)
    set(script_counting FAIL_REGULAR_EXPRESSION)
  endif()
  set(cleanup FALSE)
  tests_json("${build}" json)
  json_items("${json}" test tests)
  set(count ${test})
  set(scripts 0)
  set(cases 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    # The test alone, which the look-ups below read (json_items()).
    set(one "{\"tests\": [${test_${index}}]}")
    string(JSON name GET "${one}" tests 0 name)
    # A test program not built yet stands as a placeholder without one.
    string(JSON command ERROR_VARIABLE no_command GET "${one}" tests 0 command)
    if(NOT no_command STREQUAL "NOTFOUND")
      continue()
    endif()
    foreach(property IN ITEMS SKIP_REGULAR_EXPRESSION FAIL_REGULAR_EXPRESSION
                              FIXTURES_REQUIRED FIXTURES_CLEANUP)
      test_property("${one}" 0 ${property} ${property})
    endforeach()
    if("strict_run" IN_LIST FIXTURES_CLEANUP)
      set(cleanup TRUE)
      continue()
    elseif(command MATCHES "\"-P\"")
      set(skip_output "${script_skip}")
      set(counting ${script_counting})
      math(EXPR scripts "${scripts} + 1")
    elseif(command MATCHES "\"--gtest_filter=" AND NOT scripts_only)
      set(skip_output "${gtest_skip}")
      set(counting SKIP_REGULAR_EXPRESSION)
      math(EXPR cases "${cases} + 1")
    else()
      continue()
    endif()
    set(counted FALSE)
    foreach(regex IN LISTS ${counting})
      if(skip_output MATCHES "${regex}")
        set(counted TRUE)
      endif()
    endforeach()
    if(strict AND NOT "strict_run" IN_LIST FIXTURES_REQUIRED)
      set(counted FALSE)
    endif()
    if(NOT counted)
      string(APPEND failed "\n  ${name}, in ${build}")
    endif()
  endforeach()
  if(strict AND NOT cleanup)
    string(APPEND failed "\n  the check that runs after them, missing from ${build}")
  endif()
  if(scripts EQUAL 0 OR (cases EQUAL 0 AND NOT scripts_only))
    message(FATAL_ERROR "CTest lists ${scripts} script tests and ${cases} GoogleTest cases "
                        "in ${build}; the listing was misread")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

set(failed "")
check_tree("${BUILD_DIR}" ${REQUIRE_ALL} FALSE)
# The tree of the other strictness is only configured: its script tests
# stand in its CTest files then, and GoogleTest's cases only once built.
if(REQUIRE_ALL)
  set(other_strictness OFF)
else()
  set(other_strictness ON)
endif()
toolchain_options(options)
run("configuring a tree with SAMPLE_REQUIRE_ALL=${other_strictness}" "${WORK_DIR}"
    "${CMAKE_COMMAND}" -E env "SAMPLE_REQUIRE_ALL=${other_strictness}" "${CMAKE_COMMAND}"
    ${options} -S "${SOURCE_DIR}" -B "${WORK_DIR}/other" -DSAMPLE_BUILD_TESTS=ON)
set(lenient_configure "${out}")
check_tree("${WORK_DIR}/other" ${other_strictness} TRUE)
# A lenient tree, the other or one of its own, and what its configure
# said.
if(other_strictness)
  run("configuring a lenient tree" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env
      SAMPLE_REQUIRE_ALL=OFF "${CMAKE_COMMAND}" ${options} -S "${SOURCE_DIR}"
      -B "${WORK_DIR}/lenient" -DSAMPLE_BUILD_TESTS=ON)
  set(lenient_configure "${out}")
  set(lenient "${WORK_DIR}/lenient")
else()
  set(lenient "${WORK_DIR}/other")
endif()
# Its configure names each test that it leaves out of a strict tree's.
string(REGEX REPLACE "[ \n]+" " " folded "${lenient_configure}")
foreach(check IN LISTS STRICT_ONLY_CHECKS)
  string(REPLACE "." "\\." check_pattern "${check}")
  if(NOT folded MATCHES "Left out of this lenient tree[^:]*: [^\n]*${check_pattern}[,.]")
    string(APPEND failed "\n  the configure of the lenient ${lenient} does not say that it leaves "
           "out ${check}:\n${lenient_configure}")
  endif()
endforeach()
# What only a strict tree means something in would only skip in a lenient
# one, which registers none of it, and a strict tree registers all of it:
# its checks in this tree, which is built, and its test programs in the
# other, only configured, where each stands as a placeholder.
tests_json("${BUILD_DIR}" json)
check_names("${json}" names)
tests_json("${WORK_DIR}/other" json)
check_names("${json}" other_names)
foreach(check IN LISTS STRICT_ONLY_CHECKS)
  if(REQUIRE_ALL AND NOT check IN_LIST names)
    string(APPEND failed "\n  ${check}, missing from the strict ${BUILD_DIR}")
  elseif(NOT REQUIRE_ALL AND check IN_LIST names)
    string(APPEND failed "\n  ${check}, which only skips in the lenient ${BUILD_DIR}")
  endif()
endforeach()
foreach(target IN LISTS STRICT_ONLY_TARGETS)
  if(other_strictness AND NOT "${target}_NOT_BUILT" IN_LIST other_names)
    string(APPEND failed "\n  the tests of ${target}, missing from the strict ${WORK_DIR}/other")
  elseif(NOT other_strictness AND "${target}_NOT_BUILT" IN_LIST other_names)
    string(APPEND failed "\n  the tests of ${target}, which only skip in the lenient "
           "${WORK_DIR}/other")
  endif()
endforeach()
if(STRICT_ONLY_CHECKS STREQUAL "" OR STRICT_ONLY_TARGETS STREQUAL "")
  message(FATAL_ERROR "the facts name no check or no test program that only a strict tree "
                      "registers: a registration lost its STRICT_ONLY, or the facts were misread")
endif()
# A setting that leaves out a test the tree could run counts as a skip in
# a strict tree: its last check fails and names the test.
run("configuring a strict tree without the Debian package" "${WORK_DIR}"
    "${CMAKE_COMMAND}" -E env SAMPLE_REQUIRE_ALL=ON "${CMAKE_COMMAND}" ${options}
    -S "${SOURCE_DIR}" -B "${WORK_DIR}/no_package" -DSAMPLE_BUILD_TESTS=ON
    -DSAMPLE_DEBIAN_PACKAGE=OFF)
execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${WORK_DIR}/no_package/tests/facts.cmake"
                        -P "${CMAKE_CURRENT_LIST_DIR}/no_skips.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " folded "${output}")
if(result EQUAL 0 OR NOT folded MATCHES "leave out .*Release\\.DebianPackageHoldsTheSameProgram")
  string(APPEND failed "\n  the last check of a strict tree without the Debian package passed, "
         "though the package's test is left out (${result}):\n${output}")
endif()
if(failed)
  message(FATAL_ERROR "Skips would count as passes, or go unsaid:${failed}")
endif()
