# run_with_cram(document indent root path): runs the document as it stands
# with cram: every command after "$ " at the indent runs, in order and in
# one shell, from root and with path as PATH, and what it prints, standard
# error and a nonzero status included, must be what the document shows
# under it. A command that the document shows in a ```sh block instead is
# one that the tests do not run as it stands, and the paragraph before it
# must say so; a prompt anywhere else, or a fenced block of another kind,
# would hide a command from both, and stops. A document that no longer
# shows what it does fails with cram's diff, naming the command that
# writes what its commands print into it, or, for one made from another
# file (source), that file to edit. Works in WORK_DIR.
#
# With UPDATE on (-DUPDATE=ON, which the target update-documents gives),
# cram merges what the commands print into its copy of the document
# (cram -i -y), and the copy goes over the document where that is source
# itself, for its contributor to review in git diff; a document made from
# source, which cram cannot patch, fails with the diff, naming source and
# the copy that shows what the commands print.
#
# The commands run in the locale of reader_locale, as a reader's terminal
# runs them: a UTF-8 one, where man, for one, prints other characters than
# in the C locale that cram would give them. No translation comes with it,
# so the words that the documents show are those of the C locale.
set(reader_locale C.UTF-8)

# require_cram(): finds cram, or skips, and stops where the reader's
# locale is missing. A macro, so that its skip ends the script that calls
# it.
macro(require_cram)
  require_program(CRAM cram3 python3-cram ", which runs the documents")
  # Where the locale is missing, every program falls back to C, and says so
  # only on standard error. Every Debian system has it (libc-bin).
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "LC_ALL=${reader_locale}" locale charmap
                  OUTPUT_VARIABLE reader_charmap ERROR_QUIET)
  if(NOT reader_charmap STREQUAL "UTF-8\n")
    message(FATAL_ERROR "the locale ${reader_locale}, in which a reader runs the documents, is "
                        "missing")
  endif()
endmacro()

# The command that brings the documents up to date, from the top of the
# source tree, in the test tree of the test preset.
set(update_documents_command "cmake --build --preset test --target update-documents")

function(run_with_cram document indent root path source)
  takes_arguments(run_with_cram 5 ${ARGC})
  file(MAKE_DIRECTORY "${WORK_DIR}/home" "${WORK_DIR}/tmp")
  file(READ "${document}" text)
  # Read as lines and paragraphs, which a ";" would split into list items.
  string(REPLACE ";" "," text "${text}")
  # A command shown anywhere but at the indent would never run: a prompt
  # at a shallower one, or in a fenced block, is refused. Deeper lines are
  # output, which cram compares.
  string(REGEX MATCHALL "(^|\n) *\\$ [^\n]*" prompts "${text}")
  foreach(prompt IN LISTS prompts)
    string(REGEX REPLACE "^\n" "" prompt "${prompt}")
    string(FIND "${prompt}" "$ " first)
    if(first LESS indent)
      message(FATAL_ERROR "${document} shows \"${prompt}\" at another indent than its commands' "
                          "${indent} spaces, where nothing runs it")
    endif()
  endforeach()
  # Fenced blocks hold commands that the tests do not run (```sh), each
  # after a paragraph that says so and why, or files (```text); a block of
  # any other kind would hide commands from both.
  string(REGEX MATCHALL "(^|\n)```[^\n]*" fences "${text}")
  set(opening TRUE)
  foreach(fence IN LISTS fences)
    string(REGEX REPLACE "^\n" "" fence "${fence}")
    if(opening AND NOT fence MATCHES "^```(sh|text)$")
      message(FATAL_ERROR "${document} opens a fenced block with \"${fence}\"; only ```sh, for "
                          "commands that the tests do not run, and ```text stand there")
    endif()
    if(opening)
      set(opening FALSE)
    else()
      set(opening TRUE)
    endif()
  endforeach()
  string(REGEX MATCHALL "\n\n([^\n]+\n)+\n```sh\n" fenced "${text}")
  string(REGEX MATCHALL "\n```sh\n" all_fenced "${text}")
  list(LENGTH fenced said)
  list(LENGTH all_fenced shown)
  foreach(block IN LISTS fenced)
    string(REGEX REPLACE "[ \n]+" " " block "${block}")
    if(NOT block MATCHES "[Tt]ests (do not|cannot) run (it|this|these|them)")
      math(EXPR said "${said} - 1")
    endif()
  endforeach()
  if(NOT said EQUAL shown)
    message(FATAL_ERROR "${document} shows ${shown} commands in ```sh blocks, and says of only "
                        "${said}, in the paragraph before, that the tests do not run it and why")
  endif()

  get_filename_component(name "${document}" NAME)
  set(copy "${WORK_DIR}/${name}")
  if(NOT document STREQUAL copy)
    file(COPY_FILE "${document}" "${copy}")
  endif()
  set(merge "")
  if(UPDATE)
    set(merge --interactive --yes)
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=OUTPUT_DIR --unset=MANOPT
                          --unset=MANPAGER --unset=PAGER --unset=MANWIDTH --unset=MAKEFLAGS
                          --unset=MFLAGS --unset=MAKELEVEL "PATH=${path}"
                          "HOME=${WORK_DIR}/home" "TMPDIR=${WORK_DIR}/tmp" "SAMPLE_DOCUMENT_ROOT=${root}"
                          "SAMPLE_DOCUMENT_LOCALE=${reader_locale}" "${CRAM}" --indent=${indent}
                          --shell=/bin/bash ${merge}
                          "--shell-opts=-c 'cd \"$SAMPLE_DOCUMENT_ROOT\" && LANG=$SAMPLE_DOCUMENT_LOCALE LC_ALL=$SAMPLE_DOCUMENT_LOCALE exec /bin/bash -s'"
                          "${name}"
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(result EQUAL 0)
    return()
  endif()
  message("${output}${err}")
  # cram leaves what the commands printed beside the copy, unless it
  # merged it into the copy.
  if(UPDATE AND NOT EXISTS "${copy}.err" AND document STREQUAL source)
    file(COPY_FILE "${copy}" "${source}")
    message(STATUS "${source} now shows what its commands print: review it in git diff")
  elseif(UPDATE AND NOT EXISTS "${copy}.err")
    message(FATAL_ERROR "${document} does not show what its commands do (its diff above), and is "
                        "made from ${source}, which cram cannot patch: edit that to show what "
                        "they print, as ${copy} shows it")
  elseif(document STREQUAL source)
    message(FATAL_ERROR "${document} does not show what its commands do (cram: ${result}, its "
                        "diff above); once what they print is right, "
                        "`${update_documents_command}` writes it into the document")
  elseif(NOT source MATCHES "[.]in$")
    # A part of a document, which its whole run brings up to date.
    message(FATAL_ERROR "${document} does not show what its commands do (cram: ${result}, its "
                        "diff above); it is a part of ${source}: once what they print is right, "
                        "`${update_documents_command}` writes it in")
  else()
    message(FATAL_ERROR "${document} does not show what its commands do (cram: ${result}, its "
                        "diff above); it is made from ${source}: edit that to show what they "
                        "print, as ${copy}.err shows it")
  endif()
endfunction()
