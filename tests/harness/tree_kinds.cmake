# A check that only a native, plain tree registers (SAME_IN_EVERY_TREE)
# is one whose result no processor, sanitizer or compiler changes; every
# other check must run in each kind of tree too, where it can fail. So
# trees are configured from this source, and not built: a native one with
# this tree's settings, and one of each other kind: one cross-built (a
# made-up one, of this machine's processor, whose emulator is env), and
# one through each of the sanitize and fuzz presets. Each of the others
# must register every test of the native one but those that are the same
# in every tree, which it must not register, those that only a preset's
# own tree registers, and those that its configure says it leaves out. A
# test program that is not built lists as NAME_NOT_BUILT, which stands for
# all its cases.
#
# cmake -DFACTS=... -DWORK_DIR=... -P tree_kinds.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)

# The tests of the listing of the tree build, a test program's cases as
# its one NAME_NOT_BUILT.
function(listed build json var)
  json_items("${json}" test tests)
  set(names "")
  set(one_tree "")
  math(EXPR last "${test} - 1")
  foreach(index RANGE ${last})
    # The test alone, which the look-ups below read (json_items()).
    set(one "{\"tests\": [${test_${index}}]}")
    string(JSON name GET "${one}" tests 0 name)
    string(JSON program ERROR_VARIABLE none GET "${one}" tests 0 command 0)
    if(none STREQUAL "NOTFOUND" AND NOT name MATCHES "_NOT_BUILT$"
       AND program MATCHES "^${build}/.*/([^/]+)$")
      set(name "${CMAKE_MATCH_1}_NOT_BUILT")
    endif()
    test_property("${one}" 0 LABELS labels)
    if("same-in-every-tree" IN_LIST labels)
      list(APPEND one_tree "${name}")
    endif()
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${var} "${names}" PARENT_SCOPE)
  set(${var}_one_tree "${one_tree}" PARENT_SCOPE)
endfunction()

require_preset_tools("${SOURCE_DIR}" sanitize)
require_preset_tools("${SOURCE_DIR}" fuzz)
inner_configure(configure)

set(native_tree "${WORK_DIR}/native")
run("configuring a native tree" "${SOURCE_DIR}" ${configure} -DSAMPLE_BUILD_TESTS=ON
    -S "${SOURCE_DIR}" -B "${native_tree}")
tests_json("${native_tree}" json)
listed("${native_tree}" "${json}" native)
if(NOT native_one_tree)
  message(FATAL_ERROR "a native tree registers no test labelled same-in-every-tree, which only "
                      "it would run")
endif()
set(expected "${native}")
list(REMOVE_ITEM expected ${native_one_tree} ${PRESET_ONLY_CHECKS})

set(kinds cross sanitize fuzz)
# This machine's processor, as CMake takes it on Linux (uname -m).
cmake_host_system_information(RESULT machine QUERY OS_PLATFORM)
set(cross_options ${configure} -DSAMPLE_BUILD_TESTS=ON -DCMAKE_SYSTEM_NAME=Linux
                  "-DCMAKE_SYSTEM_PROCESSOR=${machine}" -DCMAKE_CROSSCOMPILING_EMULATOR=env)
strictness(by_preset)
list(APPEND by_preset ${callers_flags_unset} "${CMAKE_COMMAND}" -G "${GENERATOR}"
     "-DSAMPLE_REQUIRE_ALL=${REQUIRE_ALL}")
set(sanitize_options ${by_preset} --preset sanitize)
set(fuzz_options ${by_preset} --preset fuzz)

# facts_of(tree var): in var_NAME, each fact of the tree as its facts
# file holds it, its own folder written as BUILD, and in var the names.
function(facts_of tree var)
  file(STRINGS "${tree}/tests/facts.cmake" lines REGEX "^set\\([A-Z_]+ ")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^set\\(([A-Z_]+) " name "${line}")
    set(name "${CMAKE_MATCH_1}")
    string(REPLACE "${tree}" "BUILD" line "${line}")
    list(APPEND names ${name})
    set(${var}_${name} "${line}" PARENT_SCOPE)
  endforeach()
  set(${var} "${names}" PARENT_SCOPE)
endfunction()
facts_of("${native_tree}" native_facts)

set(failed "")
foreach(kind IN LISTS kinds)
  set(tree "${WORK_DIR}/${kind}")
  run("configuring a ${kind} tree" "${SOURCE_DIR}" ${${kind}_options} -S "${SOURCE_DIR}"
      -B "${tree}")
  # A fact that this kind of tree changes says so where it is written, so
  # that no check of what is the same in every tree reads it.
  facts_of("${tree}" kind_facts)
  foreach(name IN LISTS native_facts)
    if(NOT name IN_LIST FACTS_BY_KIND_OF_TREE
       AND NOT "${native_facts_${name}}" STREQUAL "${kind_facts_${name}}")
      string(APPEND failed "\n  the fact ${name} differs in a ${kind} tree, but is not written "
             "BY_KIND_OF_TREE:\n    ${native_facts_${name}}\n    ${kind_facts_${name}}")
    endif()
  endforeach()
  # What its configure says it leaves out, as CMake folds it.
  string(REGEX MATCHALL "(^|\n)-- [^\n]*[Ll]eft out[^\n]*" said "${out}")
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  tests_json("${tree}" kind_json)
  listed("${tree}" "${kind_json}" there)
  foreach(test IN LISTS expected)
    if(test IN_LIST there)
      continue()
    endif()
    # A program's cases are said as the program's name, in words.
    string(REGEX REPLACE "_NOT_BUILT$" "" words "${test}")
    string(REPLACE "." "\\." words "${words}")
    string(REPLACE "_" "[-_ ]" words "${words}")
    if(NOT said MATCHES "${words}")
      string(APPEND failed "\n  a ${kind} tree leaves out ${test}, and its configure does not "
             "say so")
    endif()
  endforeach()
  foreach(test IN LISTS native_one_tree)
    if(test IN_LIST there)
      string(APPEND failed "\n  a ${kind} tree registers ${test}, which is the same in every tree")
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "Each kind of tree runs every check whose result it can change:${failed}")
endif()
