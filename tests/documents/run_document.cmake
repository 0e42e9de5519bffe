# Runs a document as it stands with cram: every command after "$ " at the
# document's indent runs, in order and in one shell, where the document's
# reader runs it, and what it prints, standard error and a nonzero status
# included, must be what the document shows under it. A command that the
# document shows in a ```sh block instead is one that the tests do not run
# as it stands, and the paragraph before it must say so and why.
#
# CASE is the document:
#   readme    README.md, from the top of a clone of the tree as it stands;
#   man_page  the man page as man shows it, with this tree's sample first
#             on PATH;
#   archive   the archive's README, in a folder laid out as the archive;
#   package   the package's README, with sample on PATH as installed.
#
# A document that no longer shows what it does fails with cram's diff, and
# the file that holds what it showed instead, which can be copied over the
# document once its output is right.
#
# cmake -DFACTS=... -DCASE=... -DWORK_DIR=... -P run_document.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(CASE WORK_DIR)

find_program(CRAM cram3)
if(NOT CRAM)
  skip("cram3 is missing (on Debian: apt-get install python3-cram), which runs the documents")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
set(root "${WORK_DIR}/root")
set(home "${WORK_DIR}/home")
file(MAKE_DIRECTORY "${root}" "${home}" "${WORK_DIR}/tmp" "${WORK_DIR}/bin")
set(path "$ENV{PATH}")

# place_program(file): this tree's program at file, through the emulator's
# words where there is one, under the name that a reader types.
function(place_program file)
  if(EMULATOR STREQUAL "")
    file(COPY_FILE "${PROGRAM}" "${file}")
  else()
    set(words "")
    foreach(word IN LISTS EMULATOR)
      string(APPEND words "'${word}' ")
    endforeach()
    file(WRITE "${file}" "#!/bin/sh\nexec ${words}-0 \"$0\" '${PROGRAM}' \"$@\"\n")
  endif()
  file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

if(CASE STREQUAL "readme")
  tree_as_it_stands(commit)
  file(REMOVE_RECURSE "${root}")
  clone_tree(${commit} "${root}")
  set(document "${SOURCE_DIR}/README.md")
  set(indent 4)
  get_filename_component(cmake_dir "${CMAKE_COMMAND}" DIRECTORY)
  set(path "${cmake_dir}:${path}")
elseif(CASE STREQUAL "man_page")
  # As man shows it to a reader: the examples stand at their own indent,
  # deeper than any other text of the page.
  find_program(MAN man)
  if(NOT MAN)
    skip("man is missing (on Debian: apt-get install man-db), which shows the man page")
  endif()
  run("rendering the man page" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env --unset=MANOPT
      --unset=MANPAGER --unset=PAGER MANWIDTH=80 LC_ALL=C "${MAN}" -l "${MAN_PAGE}")
  set(document "${WORK_DIR}/sample.1.txt")
  file(WRITE "${document}" "${out}")
  set(indent 15)
  place_program("${WORK_DIR}/bin/sample")
  set(path "${WORK_DIR}/bin:${path}")
elseif(CASE STREQUAL "archive")
  set(document "${ARCHIVE_README}")
  set(indent 4)
  file(MAKE_DIRECTORY "${root}/bin")
  place_program("${root}/bin/sample")
elseif(CASE STREQUAL "package")
  set(document "${DEB_README}")
  set(indent 4)
  place_program("${WORK_DIR}/bin/sample")
  set(path "${WORK_DIR}/bin:${path}")
else()
  message(FATAL_ERROR "no document is run for CASE ${CASE}")
endif()

# Each ```sh block, which the tests do not run as it stands, follows a
# paragraph that says what becomes of it.
file(READ "${document}" text)
string(REGEX MATCHALL "\n\n([^\n]+\n)+\n```sh\n" fenced "${text}")
string(REGEX MATCHALL "\n```sh\n" all_fenced "${text}")
list(LENGTH fenced said)
list(LENGTH all_fenced shown)
foreach(block IN LISTS fenced)
  string(REGEX REPLACE "[ \n]+" " " block "${block}")
  if(NOT block MATCHES "[Tt]he( release's)? tests (do not |cannot )?run")
    math(EXPR said "${said} - 1")
  endif()
endforeach()
if(NOT said EQUAL shown)
  message(FATAL_ERROR "${document} shows ${shown} commands in ```sh blocks, and says of only "
                      "${said} whether and where the tests run them, in the paragraph before")
endif()

get_filename_component(name "${document}" NAME)
set(copy "${WORK_DIR}/${name}")
if(NOT document STREQUAL copy)
  file(COPY_FILE "${document}" "${copy}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=OUTPUT_DIR --unset=MANOPT
                        --unset=MANPAGER --unset=PAGER --unset=MANWIDTH "PATH=${path}"
                        "HOME=${home}" "TMPDIR=${WORK_DIR}/tmp" "SAMPLE_DOCUMENT_ROOT=${root}"
                        "${CRAM}" --indent=${indent} --shell=/bin/bash
                        "--shell-opts=-c 'cd \"$SAMPLE_DOCUMENT_ROOT\" && exec /bin/bash -s'"
                        "${copy}"
                WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message("${output}${err}")
  message(FATAL_ERROR "${document} does not show what its commands do (cram: ${result}, its "
                      "diff above); what they printed is in ${copy}.err")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
