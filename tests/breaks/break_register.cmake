# Reading and applying the entries of the break register, tests/breaks/.
# What an entry holds, and how its texts are matched, is written once, in
# CONTRIBUTING.md (The break register); this is what reads it.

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
      set(original_${key} "${content_${key}}")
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
  # An entry whose text to find is the text that replaces it, as a change
  # of the anchor alone leaves one, breaks nothing.
  set(changed FALSE)
  foreach(path IN LISTS touched)
    string(MAKE_C_IDENTIFIER "${path}" key)
    if(NOT content_${key} STREQUAL original_${key})
      set(changed TRUE)
    endif()
  endforeach()
  if(problems STREQUAL "" AND NOT changed)
    string(APPEND problems "\n  ${name}: its changes leave every file as it was")
  endif()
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

# break_fails_alternatives(regex var): in var, one regular expression for
# each alternative that regex names: its alternatives at the top, and
# within each, those of its first group, with what stands around the group,
# so that each can be matched alone and none can stop naming a check while
# another still does.
function(break_fails_alternatives regex var)
  # Without a bar, it is its one alternative, which the walk below would
  # find a character at a time.
  string(FIND "${regex}" "|" bar)
  if(bar EQUAL -1)
    set(${var} "${regex}" PARENT_SCOPE)
    return()
  endif()
  # The places of the first group's brackets and of each bar at depth 0 and
  # within that group at depth 1, outside escapes and bracket expressions.
  string(LENGTH "${regex}" length)
  set(depth 0)
  set(in_class FALSE)
  set(top_bars "")
  set(open -1)
  set(close -1)
  set(group_bars "")
  set(i 0)
  while(i LESS length)
    string(SUBSTRING "${regex}" ${i} 1 c)
    if(c STREQUAL "\\")
      math(EXPR i "${i} + 2")
      continue()
    endif()
    if(in_class)
      if(c STREQUAL "]")
        set(in_class FALSE)
      endif()
    elseif(c STREQUAL "[")
      set(in_class TRUE)
    elseif(c STREQUAL "(")
      if(depth EQUAL 0 AND open EQUAL -1)
        set(open ${i})
      endif()
      math(EXPR depth "${depth} + 1")
    elseif(c STREQUAL ")")
      math(EXPR depth "${depth} - 1")
      if(depth EQUAL 0 AND close EQUAL -1 AND NOT open EQUAL -1)
        set(close ${i})
      endif()
    elseif(c STREQUAL "|")
      if(depth EQUAL 0)
        list(APPEND top_bars ${i})
      elseif(depth EQUAL 1 AND close EQUAL -1 AND NOT open EQUAL -1)
        list(APPEND group_bars ${i})
      endif()
    endif()
    math(EXPR i "${i} + 1")
  endwhile()
  if(NOT top_bars STREQUAL "")
    # Alternatives at the top: each is split again on its own.
    set(result "")
    set(from 0)
    list(APPEND top_bars ${length})
    foreach(bar IN LISTS top_bars)
      math(EXPR piece_length "${bar} - ${from}")
      string(SUBSTRING "${regex}" ${from} ${piece_length} piece)
      break_fails_alternatives("${piece}" pieces)
      list(APPEND result ${pieces})
      math(EXPR from "${bar} + 1")
    endforeach()
    set(${var} "${result}" PARENT_SCOPE)
    return()
  endif()
  if(group_bars STREQUAL "")
    set(${var} "${regex}" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${regex}" 0 ${open} before)
  math(EXPR after "${close} + 1")
  string(SUBSTRING "${regex}" ${after} -1 rest)
  set(result "")
  math(EXPR from "${open} + 1")
  list(APPEND group_bars ${close})
  foreach(bar IN LISTS group_bars)
    math(EXPR piece_length "${bar} - ${from}")
    string(SUBSTRING "${regex}" ${from} ${piece_length} piece)
    list(APPEND result "${before}(${piece})${rest}")
    math(EXPR from "${bar} + 1")
  endforeach()
  set(${var} "${result}" PARENT_SCOPE)
endfunction()

# break_entry_changes_probes(var): in var, TRUE where the entry read by
# break_entry_read() changes a file that holds a probe or what reaches one
# (the build's modules in cmake/, its CMakeLists.txt files at the top and
# in fuzz/, and the presets), and FALSE where it leaves them all alone.
# Each answer is cached under a digest of the toolchain and the flags that
# reach it, so another toolchain finds none of its own and probes, but the
# digest does not hold the probe's own text, which only these files can
# change: a tree configured before such a change takes its old answers.
function(break_entry_changes_probes var)
  set(changes FALSE)
  math(EXPR last "${break_changes} - 1")
  foreach(index RANGE ${last})
    set(path "${break_file_${index}}")
    if(path MATCHES "^cmake/" OR path MATCHES "^(fuzz/)?CMakeLists\\.txt$"
       OR path STREQUAL "CMakePresets.json")
      set(changes TRUE)
    endif()
  endforeach()
  set(${var} ${changes} PARENT_SCOPE)
endfunction()

# break_checks_listed(build names_var numbers_var): in names_var the names
# of the checks of the tree build, a parameterized GoogleTest case's
# without its parameter, which a `Fails:` regex is not matched against,
# and in numbers_var their numbers, in the same order.
function(break_checks_listed build names_var numbers_var)
  run("listing the checks" "${build}" "${CMAKE_CTEST_COMMAND}" -N)
  string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" listing "${out}")
  set(names "")
  set(numbers "")
  foreach(line IN LISTS listing)
    string(REGEX REPLACE "^Test +#([0-9]+): ([^ ]+).*$" "\\1;\\2" number_and_check "${line}")
    list(GET number_and_check 0 number)
    list(GET number_and_check 1 check)
    list(APPEND names "${check}")
    list(APPEND numbers "${number}")
  endforeach()
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${numbers_var} "${numbers}" PARENT_SCOPE)
endfunction()

# break_checks_run(build numbers jobs failed_var output_var
#                  [TEST_PRESET source preset] START word...):
# runs the checks of the tree build whose numbers are given, jobs at once,
# through the words given, and through the test preset of source where one
# is given, which gives the tests its environment as its workflow does;
# leaves in failed_var the names of those that failed or skipped, and in
# output_var what CTest printed.
function(break_checks_run build numbers jobs failed_var output_var)
  cmake_parse_arguments(PARSE_ARGV 5 checks "" "" "TEST_PRESET;START")
  list(JOIN numbers "," numbers)
  set(test_dir "${build}")
  set(test_words "")
  if(checks_TEST_PRESET)
    list(GET checks_TEST_PRESET 0 test_dir)
    list(GET checks_TEST_PRESET 1 test_preset)
    set(test_words --preset "${test_preset}")
  endif()
  # The run's failures are left in the log, which an earlier run's must
  # not stand for.
  file(REMOVE "${build}/Testing/Temporary/LastTestsFailed.log")
  execute_process(COMMAND ${checks_START} "${CMAKE_CTEST_COMMAND}" ${test_words}
                          -I "0,0,0,${numbers}" --parallel ${jobs} --output-on-failure
                  WORKING_DIRECTORY "${test_dir}" OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(failed "")
  if(EXISTS "${build}/Testing/Temporary/LastTestsFailed.log")
    file(STRINGS "${build}/Testing/Temporary/LastTestsFailed.log" failed)
    list(TRANSFORM failed REPLACE "^[0-9]+:([^ ]+).*$" "\\1")
  endif()
  # The run is strict, where a skip is a failure (Skips.NoneInThisStrictRun
  # fails on it), though CTest lists it apart.
  string(REGEX MATCHALL "\n[ \t]*[0-9]+ - [^ \n]+[^\n]*\\(Skipped\\)" skipped "${output}")
  foreach(line IN LISTS skipped)
    string(REGEX REPLACE "^[ \t\n]*[0-9]+ - ([^ \n]+).*$" "\\1" check "${line}")
    list(APPEND failed "${check}")
  endforeach()
  set(${failed_var} "${failed}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# break_clone_words(work start_var launcher_var): in start_var the words
# that start each command of a clone under work, strict whatever the tree
# that runs the register, so that a check cannot pass by skipping; in
# launcher_var the option that compiles through ccache, where it is
# installed, or "". The clones differ in one change each, so most of what
# they compile is the same: ccache compiles that once for them all. Below
# its base directory, the folder of every clone, it hashes each path of a
# command from there, and the prefix maps keep the clone's path out of
# what is built, so an object of one clone is the object of another.
function(break_clone_words work start_var launcher_var)
  set(REQUIRE_ALL ON)
  strictness(start)
  set(launcher "")
  find_program(CCACHE ccache)
  if(CCACHE)
    get_filename_component(clones "${work}" DIRECTORY)
    list(APPEND start "CCACHE_BASEDIR=${clones}" "CCACHE_DIR=${clones}/ccache")
    set(launcher "-DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE}")
  endif()
  set(${start_var} "${start}" PARENT_SCOPE)
  set(${launcher_var} "${launcher}" PARENT_SCOPE)
endfunction()

# break_targets_key(targets var): in var, the name under which the run
# without entries records its build of the Build: targets given, the words
# of `cmake --build` that name them.
function(break_targets_key targets var)
  string(SHA1 key "${targets}")
  set(${var} "built_${key}" PARENT_SCOPE)
endfunction()
