# run_with_cram(document indent root path): runs the document as it stands
# with cram: every command after "$ " at the indent runs, in order and in
# one shell, from root and with path as PATH, and what it prints, standard
# error and a nonzero status included, must be what the document shows
# under it. A command that the document shows in a ```sh block instead is
# one that the tests do not run as it stands, and the paragraph before it
# must say so; a prompt anywhere else, or a fenced block of another kind,
# would hide a command from both, and stops. A document that no longer shows what it does fails with
# cram's diff, and the file that holds what it showed instead, which can be
# copied over the document once its output is right. Works in WORK_DIR.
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

function(run_with_cram document indent root path)
  takes_arguments(run_with_cram 4 ${ARGC})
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
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=OUTPUT_DIR --unset=MANOPT
                          --unset=MANPAGER --unset=PAGER --unset=MANWIDTH "PATH=${path}"
                          "HOME=${WORK_DIR}/home" "TMPDIR=${WORK_DIR}/tmp" "SAMPLE_DOCUMENT_ROOT=${root}"
                          "SAMPLE_DOCUMENT_LOCALE=${reader_locale}" "${CRAM}" --indent=${indent}
                          --shell=/bin/bash
                          "--shell-opts=-c 'cd \"$SAMPLE_DOCUMENT_ROOT\" && LANG=$SAMPLE_DOCUMENT_LOCALE LC_ALL=$SAMPLE_DOCUMENT_LOCALE exec /bin/bash -s'"
                          "${copy}"
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message("${output}${err}")
    message(FATAL_ERROR "${document} does not show what its commands do (cram: ${result}, its "
                        "diff above); what they printed is in ${copy}.err")
  endif()
endfunction()
