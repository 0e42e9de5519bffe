# Runs the register's check, as an export of the tree as it stands holds
# it, on that export, made inside this tree's build folder, and so inside a
# checkout where the tree is one: the check must find every entry as in
# the checkout, but for the changes of the files that git archive rewrote
# (export-subst in .gitattributes), which it must name in a skip, and only
# those.
#
# cmake -DFACTS=... -DWORK_DIR=... -P break_register_export.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
tree_as_it_stands(commit)
set(exported "${WORK_DIR}/export")
export_tree(${commit} "${exported}")

# The entries that change a file that .gitattributes marks export-subst by
# its path, as this tree's does.
file(STRINGS "${exported}/.gitattributes" attributes REGEX "[ \t]export-subst([ \t]|$)")
list(TRANSFORM attributes REPLACE "[ \t].*$" "")
set(expected "")
file(GLOB entries "${exported}/tests/breaks/*.break")
foreach(entry IN LISTS entries)
  file(READ "${entry}" text)
  foreach(path IN LISTS attributes)
    if(text MATCHES "\nChange: ${path}\n")
      get_filename_component(name "${entry}" NAME)
      list(APPEND expected "${name}")
    endif()
  endforeach()
endforeach()

file(WRITE "${WORK_DIR}/facts.cmake" "include(\"${FACTS}\")\nset(SOURCE_DIR \"${exported}\")\n"
     "set(REQUIRE_ALL OFF)\n")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${WORK_DIR}/facts.cmake"
                        "-DWORK_DIR=${WORK_DIR}/check"
                        -P "${exported}/tests/breaks/break_register_check.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# Its skip, shown below, would make CTest count this test's failure as one.
string(REPLACE "SKIP: " "skipped: " output "${output}")
string(REGEX REPLACE "[ \n]+" " " folded "${output}")
set(failed "")
if(NOT result EQUAL 0)
  string(APPEND failed "\n  it fails (${result})")
elseif(expected STREQUAL "" AND folded MATCHES "skipped: ")
  string(APPEND failed "\n  it skips, though no entry changes a file that the export rewrote")
elseif(NOT expected STREQUAL "")
  if(NOT folded MATCHES "skipped: .* export-subst ")
    string(APPEND failed "\n  it does not say that it could not look for the changes of the "
           "files that the export rewrote")
  endif()
  foreach(name IN LISTS expected)
    string(FIND "${folded}" "${name} (" at)
    if(at EQUAL -1)
      string(APPEND failed "\n  its skip does not name ${name}")
    endif()
  endforeach()
  string(REGEX MATCHALL "[a-z0-9-]+\\.break \\(" named "${folded}")
  list(LENGTH named named_count)
  list(LENGTH expected expected_count)
  if(NOT named_count EQUAL expected_count)
    string(APPEND failed "\n  its skip names ${named_count} changes, not the ${expected_count} of "
           "${expected}")
  endif()
endif()
if(failed)
  message(FATAL_ERROR "The register's check, run on an export of the tree, does not find its "
                      "entries as in the checkout:${failed}\n${output}")
endif()
