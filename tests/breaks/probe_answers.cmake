# Shows which entries of the break register keep, once applied, the probe
# answers of the tree without them (break_entry.cmake): each that changes
# no file holding a probe or what reaches one, and no other, whose clone
# is configured afresh after its change. A made-up entry stands for each
# kind of file, and one for an entry that changes two.
#
# cmake -DFACTS=... -DWORK_DIR=... -P probe_answers.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/break_register.cmake")
require(WORK_DIR)

set(failed "")
set(index 0)
foreach(case IN ITEMS "sample.cpp=TRUE" "README.md=TRUE" "tests/CMakeLists.txt=TRUE"
                      "tests/harness/test_registration.cmake=TRUE" "cmake/Hardening.cmake=FALSE"
                      "cmake/Probes.cmake=FALSE" "CMakeLists.txt=FALSE"
                      "fuzz/CMakeLists.txt=FALSE" "CMakePresets.json=FALSE"
                      "sample.cpp,cmake/Linking.cmake=FALSE")
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 paths)
  list(GET case 1 expected)
  string(REPLACE "," ";" paths "${paths}")
  set(text "Made up.\nFails: ^Made\\.Up$\n")
  foreach(path IN LISTS paths)
    string(APPEND text "\nChange: ${path}\nbefore\nTo:\nafter\n")
  endforeach()
  set(entry "${WORK_DIR}/made-up-${index}.break")
  file(WRITE "${entry}" "${text}")
  math(EXPR index "${index} + 1")
  break_entry_read("${entry}")
  break_entry_changes_probes(changes)
  set(kept TRUE)
  if(changes)
    set(kept FALSE)
  endif()
  if(NOT kept STREQUAL expected)
    list(JOIN paths " and " paths)
    if(expected)
      string(APPEND failed "\n  an entry that changes ${paths} is configured afresh")
    else()
      string(APPEND failed "\n  an entry that changes ${paths} keeps the probe answers")
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "The probe answers stay where a probe may have changed, or go where "
                      "none can have:${failed}")
endif()
