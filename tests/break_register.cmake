# Reading and applying the entries of the break register, tests/breaks/.
# An entry, NAME.break, is free text that says what the change breaks,
# with a line
#
#   Fails: REGEX
#
# naming the CTest checks that must then fail (or `build`, with a line
# `Diagnostic: REGEX`, where the compiler keeps the promise), and optional
# lines `Build: TARGET...` and `Processor: NAME`; then one or more changes,
# each of them
#
#   Change: PATH
#   the text to find in PATH, from the top of the tree, on one line or more
#   To:
#   the text that replaces it, on no line or more
#
# The text to find must occur exactly once in the file. It is anchored on
# itself, not on lines around it or their numbers, and white space in it,
# or none, matches any white space in the file, so that a re-wrap, a
# re-indent or a line moved elsewhere leaves the entry as it was. The
# replacement goes in where the found text began, and its lines stand as
# the entry writes them.

include_guard(GLOBAL)

# break_entry_read(entry): reads the entry file, and sets in the caller
# break_header (the text before its first change), break_changes (their
# count) and, for each change I from 0, break_file_I, break_find_I and
# break_replace_I. A malformed entry stops, naming the entry.
function(break_entry_read entry)
  get_filename_component(name "${entry}" NAME)
  file(READ "${entry}" text)
  string(FIND "${text}" "\nChange: " start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${name} holds no change (a line that starts with \"Change: \")")
  endif()
  string(SUBSTRING "${text}" 0 ${start} header)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 rest)
  set(count 0)
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n" end_of_line)
    if(end_of_line EQUAL -1)
      message(FATAL_ERROR "${name}: a change names a file and nothing more")
    endif()
    math(EXPR length "${end_of_line} - 8")
    string(SUBSTRING "${rest}" 8 ${length} path)
    string(STRIP "${path}" path)
    math(EXPR end_of_line "${end_of_line} + 1")
    string(SUBSTRING "${rest}" ${end_of_line} -1 body)
    string(FIND "${body}" "\nChange: " next)
    if(next EQUAL -1)
      set(block "${body}")
      set(rest "")
    else()
      string(SUBSTRING "${body}" 0 ${next} block)
      math(EXPR next "${next} + 1")
      string(SUBSTRING "${body}" ${next} -1 rest)
    endif()
    string(FIND "\n${block}\n" "\nTo:\n" to)
    if(to EQUAL -1)
      message(FATAL_ERROR "${name}: the change of ${path} has no line \"To:\"")
    endif()
    if(to EQUAL 0)
      set(find "")
    else()
      math(EXPR length "${to} - 1")
      string(SUBSTRING "${block}" 0 ${length} find)
    endif()
    math(EXPR to "${to} + 3")
    string(LENGTH "${block}" length)
    set(replace "")
    if(to LESS length)
      string(SUBSTRING "${block}" ${to} -1 replace)
    endif()
    string(STRIP "${find}" find)
    string(STRIP "${replace}" replace)
    if(find STREQUAL "")
      message(FATAL_ERROR "${name}: the change of ${path} finds no text")
    endif()
    set(break_file_${count} "${path}" PARENT_SCOPE)
    set(break_find_${count} "${find}" PARENT_SCOPE)
    set(break_replace_${count} "${replace}" PARENT_SCOPE)
    math(EXPR count "${count} + 1")
  endwhile()
  set(break_header "${header}" PARENT_SCOPE)
  set(break_changes ${count} PARENT_SCOPE)
endfunction()

# break_pattern(text var): in var, a regular expression that matches text
# with any white space, or none, between its characters.
function(break_pattern text var)
  set(space "[ \t\r\n]*")
  string(REGEX REPLACE "[ \t\r\n]+" "" bare "${text}")
  string(REGEX REPLACE "([][.*+?^$|()\\\\])" "\\\\\\1" escaped "${bare}")
  string(REGEX REPLACE "(\\\\?.)" "\\1${space}" pattern "${escaped}")
  # Nothing after the last character: the white space that follows it
  # stays in the file.
  string(LENGTH "${pattern}" length)
  string(LENGTH "${space}" space_length)
  math(EXPR length "${length} - ${space_length}")
  string(SUBSTRING "${pattern}" 0 ${length} pattern)
  set(${var} "${pattern}" PARENT_SCOPE)
endfunction()

# break_entry_apply(entry dir write problems_var): applies the changes of
# the entry, read by break_entry_read, to the files under dir, in order,
# each to the file as the changes before it left it; with write true, the
# files are written. In problems_var, one line for each text that is not
# found exactly once, or each file that is missing; empty when all apply.
function(break_entry_apply entry dir write problems_var)
  get_filename_component(name "${entry}" NAME)
  set(problems "")
  set(touched "")
  math(EXPR last "${break_changes} - 1")
  foreach(index RANGE ${last})
    set(path "${break_file_${index}}")
    string(MAKE_C_IDENTIFIER "${path}" key)
    if(NOT path IN_LIST touched)
      if(NOT EXISTS "${dir}/${path}")
        string(APPEND problems "\n  ${name}: ${path} does not exist")
        continue()
      endif()
      file(READ "${dir}/${path}" content_${key})
      list(APPEND touched "${path}")
    endif()
    set(content "${content_${key}}")
    break_pattern("${break_find_${index}}" pattern)
    string(REGEX MATCH "${pattern}" found "${content}")
    if(found STREQUAL "")
      string(APPEND problems "\n  ${name}: ${path} does not hold\n${break_find_${index}}")
      continue()
    endif()
    string(FIND "${content}" "${found}" at)
    math(EXPR after "${at} + 1")
    string(SUBSTRING "${content}" ${after} -1 later)
    string(REGEX MATCH "${pattern}" again "${later}")
    if(NOT again STREQUAL "")
      string(APPEND problems "\n  ${name}: ${path} holds more than once\n${break_find_${index}}")
      continue()
    endif()
    string(LENGTH "${found}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${content}" 0 ${at} before)
    string(SUBSTRING "${content}" ${after} -1 rest)
    set(content_${key} "${before}${break_replace_${index}}${rest}")
  endforeach()
  if(write AND problems STREQUAL "")
    foreach(path IN LISTS touched)
      string(MAKE_C_IDENTIFIER "${path}" key)
      file(WRITE "${dir}/${path}" "${content_${key}}")
    endforeach()
  endif()
  set(${problems_var} "${problems}" PARENT_SCOPE)
endfunction()

# break_header_field(field var): in var, the value of the line "FIELD: ..."
# of the entry's header, stripped, or "".
function(break_header_field field var)
  set(value "")
  if(break_header MATCHES "(^|\n)${field}: ([^\n]+)")
    string(STRIP "${CMAKE_MATCH_2}" value)
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
