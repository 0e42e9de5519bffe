# Shows what a document that no longer shows what its commands print
# gives its contributor, on made-up documents: a failure with cram's diff
# that names the command that brings it up to date; with UPDATE on, as
# that command runs it, the document itself rewritten to what its
# commands print, which then runs as it stands; for a part of a document,
# a failure that names that command too; and for a document made from
# another file, which cram cannot patch, a failure that names that file,
# and the file that shows what the commands printed, with or without
# UPDATE.
#
# cmake -DFACTS=... -DWORK_DIR=... -P cram_failure.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
include("${CMAKE_CURRENT_LIST_DIR}/cram.cmake")
require_cram()
file(MAKE_DIRECTORY "${WORK_DIR}/root")
set(shown "A made-up document.\n\n    $ echo printed\n    shown\n")
set(printed "A made-up document.\n\n    $ echo printed\n    printed\n")

# run_made_up(name source update): runs the made-up document WORK_DIR/name,
# made from source, with UPDATE as update, in a work folder whose path
# holds a space, as cram's merge must take it; its status in result, what
# it said, folded, in folded.
function(run_made_up name source update)
  set(run "${WORK_DIR}/${name}.cmake")
  file(WRITE "${run}"
       "include(\"${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake\")\n"
       "include(\"${CMAKE_CURRENT_LIST_DIR}/cram.cmake\")\nset(REQUIRE_ALL OFF)\n"
       "set(UPDATE ${update})\nrequire_cram()\n"
       "run_with_cram(\"${WORK_DIR}/${name}\" 4 \"${WORK_DIR}/root\" \"$ENV{PATH}\" \"${source}\")\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DFACTS=${FACTS}" "-DWORK_DIR=${WORK_DIR}/a run"
                          -P "${run}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(result "${status}" PARENT_SCOPE)
  set(folded "${output}" PARENT_SCOPE)
endfunction()

# A document of the source tree: its failure names the command.
set(document "${WORK_DIR}/made-up.md")
file(WRITE "${document}" "${shown}")
run_made_up("made-up.md" "${document}" OFF)
string(REPLACE "." "\\." command "${update_documents_command}")
if(result EQUAL 0 OR NOT folded MATCHES "`${command}` writes it into the document")
  message(FATAL_ERROR "A document whose commands print otherwise than it shows does not fail "
                      "naming the command that brings it up to date (${result}):\n${folded}")
endif()
# As that command runs it: the document itself is brought up to date,
# and runs as it stands.
run_made_up("made-up.md" "${document}" ON)
file(READ "${document}" text)
if(NOT result EQUAL 0 OR NOT text STREQUAL printed)
  message(FATAL_ERROR "With UPDATE on, a document whose commands print otherwise than it shows "
                      "is not rewritten to what they print (${result}: ${folded}):\n${text}")
endif()
run_made_up("made-up.md" "${document}" OFF)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "A document brought up to date does not run as it stands: ${folded}")
endif()

# A document made from another file: that file is named, and left alone,
# and what the commands printed is shown.
set(made "${WORK_DIR}/made.md")
set(source "${WORK_DIR}/made-up.md.in")
file(WRITE "${source}" "${shown}")
foreach(update IN ITEMS OFF ON)
  file(WRITE "${made}" "${shown}")
  file(REMOVE "${WORK_DIR}/a run/made.md.err")
  run_made_up("made.md" "${source}" ${update})
  if(update)
    set(printed_file "${WORK_DIR}/a run/made.md")
  else()
    set(printed_file "${WORK_DIR}/a run/made.md.err")
  endif()
  string(REPLACE "." "\\." source_pattern "${source}")
  string(REPLACE "." "\\." printed_pattern "${printed_file}")
  if(result EQUAL 0 OR NOT folded MATCHES "made from ${source_pattern}"
     OR NOT folded MATCHES "as ${printed_pattern}(\\.err)? shows it")
    message(FATAL_ERROR "With UPDATE ${update}, a document made from another file whose commands "
                        "print otherwise than it shows does not fail naming that file and the "
                        "one that shows what they printed (${result}):\n${folded}")
  endif()
  file(READ "${printed_file}" text)
  if(NOT text STREQUAL printed)
    message(FATAL_ERROR "${printed_file} does not hold the document as its commands printed it:\n"
                        "${text}")
  endif()
  file(READ "${source}" text)
  file(READ "${made}" made_text)
  if(NOT text STREQUAL shown OR NOT made_text STREQUAL shown)
    message(FATAL_ERROR "With UPDATE ${update}, a document made from another file, or that "
                        "file, was changed")
  endif()
endforeach()

# A part of a document, which the document's whole run brings up to date:
# its failure names the command that does, not the document to edit.
set(part "${WORK_DIR}/part.md")
file(WRITE "${part}" "${shown}")
run_made_up("part.md" "${document}" OFF)
if(result EQUAL 0 OR NOT folded MATCHES "a part of .*`${command}` writes it in")
  message(FATAL_ERROR "A part of a document whose commands print otherwise than it shows does "
                      "not fail naming the command that brings the document up to date "
                      "(${result}):\n${folded}")
endif()

# Run from a make target, as the update is, a document meets make's
# flags, which make's children in its commands would take up and answer
# on the output; a reader's shell holds none of them.
set(ENV{MAKEFLAGS} " -j6 --jobserver-auth=3,4")
set(ENV{MFLAGS} "-j6")
set(ENV{MAKELEVEL} "1")
set(document "${WORK_DIR}/under-make.md")
file(WRITE "${document}" "    $ echo \"[\${MAKEFLAGS-}\${MFLAGS-}\${MAKELEVEL-}]\"\n    []\n")
run_made_up("under-make.md" "${document}" OFF)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "A document run from within make meets make's flags: ${folded}")
endif()
