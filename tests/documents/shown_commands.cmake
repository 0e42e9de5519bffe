# Holds tests/documents/shown_commands.txt to the documents, both ways:
# every command that README.md, CONTRIBUTING.md, DESIGN.md, the release's
# two READMEs and the man page's EXAMPLES show stands in the list, under its
# document, with the check that runs it as written, or with CI, which
# runs it as written in .ci/run, or with why nothing can; and every command
# of the list stands in its document. A command is a line of an indented
# code block (a fenced block shows text, and lines of hex bytes show
# output), or a line after "$ " in the man page. In the release's READMEs,
# the release file's name stands as RELEASE_FILE.
#
# cmake -DFACTS=... -DWORK_DIR=... -P shown_commands.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require(WORK_DIR)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# lines_of(path var): in var, the lines of the file, each whole: a
# semicolon, which would split a list, stands as <semicolon>.
function(lines_of path var)
  file(READ "${path}" text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# markdown_commands(path var): in var, the commands of a Markdown file.
function(markdown_commands path var)
  lines_of("${path}" lines)
  set(commands "")
  set(previous "")
  set(fenced FALSE)
  set(in_code FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^ *```")
      if(fenced)
        set(fenced FALSE)
      else()
        set(fenced TRUE)
      endif()
    elseif(NOT fenced)
      if(line MATCHES "^    +[^ ]" AND (previous STREQUAL "" OR in_code))
        set(in_code TRUE)
        string(STRIP "${line}" command)
        if(NOT command MATCHES "^([0-9a-f][0-9a-f] ?)+$")
          list(APPEND commands "${command}")
        endif()
      elseif(NOT line STREQUAL "")
        set(in_code FALSE)
      endif()
    endif()
    string(STRIP "${line}" previous)
  endforeach()
  set(${var} "${commands}" PARENT_SCOPE)
endfunction()

set(documents README.md CONTRIBUTING.md DESIGN.md)
foreach(document IN LISTS documents)
  markdown_commands("${SOURCE_DIR}/${document}" shown_${document})
endforeach()
list(APPEND documents "archive README" sample.1)
# A tree without the package writes its README all the same, for no file.
if(NOT DEB_NAME STREQUAL "")
  list(APPEND documents "package README")
endif()
markdown_commands("${ARCHIVE_README}" archive)
list(TRANSFORM archive REPLACE "${ARCHIVE}\\.tar\\.gz" "RELEASE_FILE")
set("shown_archive README" "${archive}")
markdown_commands("${DEB_README}" package)
if(NOT DEB_NAME STREQUAL "")
  list(TRANSFORM package REPLACE "${DEB_NAME}" "RELEASE_FILE")
endif()
set("shown_package README" "${package}")
lines_of("${SOURCE_DIR}/sample.1.in" man_lines)
list(FILTER man_lines INCLUDE REGEX "^\\$ ")
list(TRANSFORM man_lines REPLACE "^\\$ " "")
list(TRANSFORM man_lines REPLACE "\\\\-" "-")
set(shown_sample.1 "${man_lines}")

# The list: a document's name alone on a line, then each of its commands
# on a line that starts with a tab, and its fate on the next, with two.
lines_of("${CMAKE_CURRENT_LIST_DIR}/shown_commands.txt" listing)
set(failed "")
set(document "")
set(command "")
foreach(line IN LISTS listing)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  elseif(line MATCHES "^\t\t(.*)$")
    set(fate "${CMAKE_MATCH_1}")
    if(command STREQUAL "")
      message(FATAL_ERROR "shown_commands.txt gives a fate to no command: ${fate}")
    endif()
    list(APPEND listed_${document} "${command}")
    set(fate_${document}_${command} "${fate}")
    set(command "")
  elseif(line MATCHES "^\t(.*)$")
    set(command "${CMAKE_MATCH_1}")
  else()
    set(document "${line}")
    if(NOT document IN_LIST documents AND NOT document STREQUAL "package README")
      message(FATAL_ERROR "shown_commands.txt names the document ${document}, which this "
                          "script does not read")
    endif()
  endif()
endforeach()

tests_json("${BUILD_DIR}" json)
check_names("${json}" checks)
file(READ "${SOURCE_DIR}/.ci/run" ci)
# The checks that run commands stand in the trees that hold every check:
# native, static, plain and with the package.
set(full_tree TRUE)
if(NOT EMULATOR STREQUAL "" OR NOT STATIC OR SANITIZE OR FUZZ OR NOT DEBIAN_PACKAGE)
  set(full_tree FALSE)
endif()

foreach(document IN LISTS documents)
  foreach(command IN LISTS shown_${document})
    if(NOT command IN_LIST listed_${document})
      string(APPEND failed "\n  ${document} shows a command that shown_commands.txt does not "
             "list:\n    ${command}")
      continue()
    endif()
    set(fate "${fate_${document}_${command}}")
    if(fate MATCHES "^run by (.+)$" AND NOT fate STREQUAL "run by CI")
      if(full_tree AND NOT CMAKE_MATCH_1 IN_LIST checks)
        string(APPEND failed "\n  ${CMAKE_MATCH_1}, which runs a command of ${document}, is no "
               "check of this tree")
      endif()
    elseif(fate STREQUAL "run by CI")
      string(REPLACE "<semicolon>" ";" as_shown "${command}")
      string(FIND "${ci}" "${as_shown}" at)
      if(at EQUAL -1)
        string(APPEND failed "\n  .ci/run does not run, as ${document} shows it:\n    ${command}")
      endif()
    elseif(NOT fate MATCHES "^not run: .")
      string(APPEND failed "\n  shown_commands.txt gives the command \"${command}\" the fate "
             "\"${fate}\", neither run by a check, run by CI, nor not run: and why")
    endif()
  endforeach()
  foreach(command IN LISTS listed_${document})
    if(NOT command IN_LIST shown_${document})
      string(APPEND failed "\n  shown_commands.txt lists a command that ${document} does not "
             "show:\n    ${command}")
    endif()
  endforeach()
endforeach()
if(failed)
  string(REPLACE "<semicolon>" ";" failed "${failed}")
  message(FATAL_ERROR "The documents' commands and their list disagree:${failed}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
