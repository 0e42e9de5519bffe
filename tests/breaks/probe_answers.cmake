# Shows which entries of the break register take the probe answers of the
# tree that runs the register (break_entry.cmake): each that changes no
# file holding a probe or what reaches one, and no other, and none where
# the register's tree gives none. A made-up entry stands for each kind of
# file, and one for an entry that changes two.
#
# cmake -DFACTS=... -DWORK_DIR=... -P probe_answers.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/break_register.cmake")
require(WORK_DIR)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(failed "")
set(index 0)
foreach(case IN ITEMS "sample.cpp=TRUE" "README.md=TRUE" "tests/CMakeLists.txt=TRUE"
                      "tests/lib/test_registration.cmake=TRUE" "cmake/Hardening.cmake=FALSE"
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
  set(answers "${WORK_DIR}/answers.cmake")
  break_entry_probe_answers("${answers}" words)
  set(unchanged FALSE)
  if(words STREQUAL "-C;${answers}")
    set(unchanged TRUE)
  elseif(NOT words STREQUAL "")
    list(JOIN paths " and " paths)
    string(APPEND failed "\n  an entry that changes ${paths} is given \"${words}\"")
    continue()
  endif()
  if(NOT unchanged STREQUAL expected)
    list(JOIN paths " and " paths)
    if(expected)
      string(APPEND failed "\n  an entry that changes ${paths} takes no probe answers")
    else()
      string(APPEND failed "\n  an entry that changes ${paths} takes the probe answers")
    endif()
  endif()
endforeach()
# A register tree that gives no answers gives none to any clone.
break_entry_read("${WORK_DIR}/made-up-0.break")
break_entry_probe_answers("" words)
if(NOT words STREQUAL "")
  string(APPEND failed "\n  without answers, an entry that changes sample.cpp is given \"${words}\"")
endif()
if(failed)
  message(FATAL_ERROR "The probe answers go where a probe may have changed, or not where "
                      "none can have:${failed}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
