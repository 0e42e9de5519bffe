# Runs the check that the documents agree with the files, under strace,
# and expects it to open no folder below the source tree's build folders
# or its .git: the tests that run beside it make and remove trees there,
# and more so where an earlier run that was stopped left its work behind,
# and a folder that goes while a glob walks it ends the walk early, so
# that the files of the tree that it had not reached pass for missing.
#
# cmake -DFACTS=... -DWORK_DIR=... -P documents_walk.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

require_program(STRACE strace strace ", which shows the folders that the check opens")
set(trace "${WORK_DIR}/trace")
execute_process(COMMAND "${STRACE}" -f -qq -e trace=open,openat -o "${trace}"
                        "${CMAKE_COMMAND}" "-DFACTS=${FACTS}" "-DWORK_DIR=${WORK_DIR}/agree"
                        -P "${CMAKE_CURRENT_LIST_DIR}/documents_agree.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 AND output MATCHES "ptrace")
  skip(ptrace "ptrace is not permitted here, so strace cannot run: ${output}")
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "the documents' check fails under strace (${result}):\n${output}")
endif()

file(STRINGS "${trace}" opened REGEX "O_DIRECTORY")
set(walked "")
set(seen_modules FALSE)
foreach(line IN LISTS opened)
  if(NOT line MATCHES "open(at)?\\((AT_FDCWD, )?\"([^\"]*)\"")
    continue()
  endif()
  string(REGEX REPLACE "/$" "" folder "${CMAKE_MATCH_3}")
  if(folder STREQUAL "${SOURCE_DIR}/cmake")
    set(seen_modules TRUE)
  endif()
  # From the top of the tree, whose path may hold what a pattern reads.
  string(FIND "${folder}/" "${SOURCE_DIR}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH below "${SOURCE_DIR}" "${folder}")
    if(below MATCHES "^(build[^/]*|\\.git)(/|$)")
      list(APPEND walked "${folder}")
    endif()
  endif()
endforeach()
if(NOT seen_modules)
  message(FATAL_ERROR "the trace shows no open of ${SOURCE_DIR}/cmake; it was misread:\n"
                      "${opened}")
endif()
if(walked)
  list(REMOVE_DUPLICATES walked)
  list(LENGTH walked count)
  list(SUBLIST walked 0 5 shown)
  list(JOIN shown "\n  " shown)
  message(FATAL_ERROR "The documents' check walks ${count} folders below the build folders or "
                      ".git, which the tests beside it change, among them:\n  ${shown}")
endif()
