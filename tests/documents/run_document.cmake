# Runs a document of the source tree, where its reader runs it
# (cram.cmake); it runs no program of this tree, so that it runs alike in
# every tree. CASE is the document:
#   readme_man_page  the README's copy of the man page, as man shows it;
#   source           DOCUMENT, a document of the tree for its contributors,
#                    from the top of the source tree, which its commands
#                    only read.
# run_built_document.cmake runs those that run this tree's program.
#
# cmake -DFACTS=... -DCASE=... -DWORK_DIR=... -P run_document.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(CASE WORK_DIR)
include("${CMAKE_CURRENT_LIST_DIR}/cram.cmake")
require_cram()
set(root "${WORK_DIR}/root")
file(MAKE_DIRECTORY "${root}")
set(path "$ENV{PATH}")

if(CASE STREQUAL "readme_man_page")
  # The README's copy of the man page alone, run where the README's run
  # would run it, so that the quick loop names the README when the page
  # changes; the README's whole run, which builds trees, is left out there.
  file(READ "${README}" readme)
  string(FIND "${readme}" "\n    $ man ./build/sample.1\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${README} shows no \"$ man ./build/sample.1\"")
  endif()
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${readme}" ${at} -1 block)
  # The command and what it printed: the indented lines up to the first
  # that is not, which cram compares; a command and nothing more would
  # show nothing.
  string(REGEX MATCH "^(    [^\n]*\n)+" block "${block}")
  if(NOT block MATCHES "\n    SAMPLE\\(1\\)")
    message(FATAL_ERROR "${README} shows no man page under \"$ man ./build/sample.1\"")
  endif()
  set(document "${WORK_DIR}/README.md")
  file(WRITE "${document}" "${block}")
  file(MAKE_DIRECTORY "${root}/build")
  file(COPY_FILE "${MAN_PAGE}" "${root}/build/sample.1")
  set(source "${README}")
  set(indent 4)
elseif(CASE STREQUAL "source")
  require(DOCUMENT)
  set(document "${SOURCE_DIR}/${DOCUMENT}")
  set(source "${document}")
  set(indent 4)
  set(root "${SOURCE_DIR}")
else()
  message(FATAL_ERROR "no document is run for CASE ${CASE}")
endif()

run_with_cram("${document}" ${indent} "${root}" "${path}" "${source}")
