# Runs a document that reads no source tree as it stands, where its reader
# runs it (cram.cmake), with this tree's program. CASE is the document:
#   man_page  the man page as man shows it, with sample first on PATH;
#   archive   the archive's README, in a folder laid out as the archive;
#   package   the package's README, with sample on PATH as installed.
# A cross-built program runs through the words of EMULATOR.
#
# cmake -DFACTS=... -DCASE=... -DWORK_DIR=... -P run_built_document.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(CASE WORK_DIR)
include("${CMAKE_CURRENT_LIST_DIR}/cram.cmake")
require_cram()
set(root "${WORK_DIR}/root")
file(MAKE_DIRECTORY "${root}" "${WORK_DIR}/bin")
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
    # The name as a reader types it, which the usage line shows, not the
    # path through which the shell found this script.
    file(WRITE "${file}" "#!/bin/sh\nexec ${words}-0 \"\${0##*/}\" '${PROGRAM}' \"$@\"\n")
  endif()
  file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

if(CASE STREQUAL "man_page")
  # As man shows it to a reader, in the reader's locale (cram.cmake): the
  # examples stand at their own indent, deeper than any other text of the
  # page.
  require_program(MAN man man-db ", which shows the man page")
  run("rendering the man page" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env --unset=MANOPT
      --unset=MANPAGER --unset=PAGER MANWIDTH=80 "LC_ALL=${reader_locale}" "${MAN}" -l
      "${MAN_PAGE}")
  set(document "${WORK_DIR}/sample.1.txt")
  file(WRITE "${document}" "${out}")
  set(indent 15)
  set(source "${SOURCE_DIR}/sample.1.in")
  place_program("${WORK_DIR}/bin/sample")
  set(path "${WORK_DIR}/bin:${path}")
elseif(CASE STREQUAL "archive")
  set(document "${ARCHIVE_README}")
  set(source "${SOURCE_DIR}/packaging/README.md.in")
  set(indent 4)
  file(MAKE_DIRECTORY "${root}/bin")
  place_program("${root}/bin/sample")
elseif(CASE STREQUAL "package")
  set(document "${DEB_README}")
  set(source "${SOURCE_DIR}/packaging/README.md.in")
  set(indent 4)
  place_program("${WORK_DIR}/bin/sample")
  set(path "${WORK_DIR}/bin:${path}")
else()
  message(FATAL_ERROR "no document is run for CASE ${CASE}")
endif()

run_with_cram("${document}" ${indent} "${root}" "${path}" "${source}")
