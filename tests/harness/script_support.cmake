# What the test scripts share. Each script is run with -DFACTS=..., the
# facts file of the tree that runs it, which this includes first.

cmake_policy(VERSION 3.25)

# The scripts read what readelf, objdump, tar, dpkg-deb, git and the rest
# print, in the words of the C locale: in another, those would be
# translated. LC_ALL wins over LANG and the LC_ variables, and in the C
# locale gettext ignores LANGUAGE too.
set(ENV{LC_ALL} C)

# Whoever runs the tests builds the tree, and so trusts it: git reads the
# checkout and the clones of it whoever owns them, as packaging's git does,
# where it would refuse, as of dubious ownership, one that another user
# owns, as root's run in a checkout mounted from a user's home meets. It
# is added to what the caller gives git in the environment, once.
set(git_config_count 0)
if("$ENV{GIT_CONFIG_COUNT}" MATCHES "^[0-9]+$")
  set(git_config_count "$ENV{GIT_CONFIG_COUNT}")
endif()
set(git_trusts_all FALSE)
if(git_config_count GREATER 0)
  math(EXPR git_config_last "${git_config_count} - 1")
  foreach(git_config_index RANGE ${git_config_last})
    if("$ENV{GIT_CONFIG_KEY_${git_config_index}}" STREQUAL "safe.directory"
       AND "$ENV{GIT_CONFIG_VALUE_${git_config_index}}" STREQUAL "*")
      set(git_trusts_all TRUE)
    endif()
  endforeach()
endif()
if(NOT git_trusts_all)
  set(ENV{GIT_CONFIG_KEY_${git_config_count}} safe.directory)
  set(ENV{GIT_CONFIG_VALUE_${git_config_count}} *)
  math(EXPR git_config_count "${git_config_count} + 1")
  set(ENV{GIT_CONFIG_COUNT} ${git_config_count})
endif()

if(NOT DEFINED FACTS)
  message(FATAL_ERROR "FACTS is not set: give the tree's tests/facts.cmake with -DFACTS=...")
endif()
include("${FACTS}")
# A local clone's upload-pack reads safe.directory from the global config
# alone, so the tests' git takes one of its own, which the registration
# writes, in place of the caller's.
set(ENV{GIT_CONFIG_GLOBAL} "${GIT_CONFIG}")

# require(NAME...): stops unless each variable was given with -D.
function(require)
  foreach(name IN LISTS ARGN)
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "${name} is not set")
    endif()
  endforeach()
endfunction()

# takes_arguments(function count given): stops a call of function with
# other than the count of words that it takes, given, as when a pattern in
# two strings would silently shift its second part onto another argument.
function(takes_arguments function count given)
  if(NOT given EQUAL count)
    message(FATAL_ERROR "${function}() takes ${count} arguments, not ${given}")
  endif()
endfunction()

# pattern_given(function pattern): stops where the pattern that a check
# compares is empty, which would match anything.
function(pattern_given function pattern)
  if(pattern STREQUAL "")
    message(FATAL_ERROR "${function}() was given an empty pattern, which matches anything")
  endif()
endfunction()

# mktemp_outside(var template): a fresh folder from mktemp's template, such
# as one under /tmp, which another user can reach wherever WORK_DIR lies,
# listed in WORK_DIR/outside, which script_test.cmake reads to remove them
# before the next run.
function(mktemp_outside var template)
  run("mktemp" "${WORK_DIR}" mktemp -d "${template}")
  string(STRIP "${out}" folder)
  file(APPEND "${WORK_DIR}/outside" "${folder}\n")
  set(${var} "${folder}" PARENT_SCOPE)
endfunction()

# as_another_user(folder var): gives folder, and what it holds, to uid
# 65534, and in var the words of `cmake -E env` that run a command as that
# user, root's to give. The other user cannot use the folders that the
# caller's environment names, which may be private to it: it gets a home
# and a TMPDIR of its own in folder, and the defaults that follow from its
# home for the rest.
function(as_another_user folder var)
  file(MAKE_DIRECTORY "${folder}/tmp")
  run("chmod" "${folder}" chmod 0755 "${folder}")
  run("chown" "${folder}" chown -R 65534:65534 "${folder}")
  set(words "HOME=${folder}" "TMPDIR=${folder}/tmp")
  foreach(variable IN ITEMS TMP TEMP XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME
                            XDG_STATE_HOME XDG_RUNTIME_DIR CCACHE_DIR)
    list(APPEND words "--unset=${variable}")
  endforeach()
  list(APPEND words setpriv --reuid=65534 --regid=65534 --clear-groups)
  set(${var} "${words}" PARENT_SCOPE)
endfunction()

# The reader of CMakePresets.json.
include("${CMAKE_CURRENT_LIST_DIR}/presets.cmake")

# require_preset_tools(source preset): skips, naming what to install, where
# a tree cannot be configured through the configure preset of source for
# want of a tool: the cross toolchain and emulator that its toolchain file
# looks for, run as a script, or the compiler that it names. A macro, so
# that its skip ends the script that calls it.
macro(require_preset_tools source preset)
  needed(preset-tools)
  preset_setting("${source}" "${preset}" preset_toolchain toolchainFile)
  if(NOT preset_toolchain STREQUAL "")
    string(REPLACE "\${sourceDir}" "${source}" preset_toolchain "${preset_toolchain}")
    set(preset_toolchain_options "")
    foreach(preset_variable IN ITEMS SAMPLE_CROSS_TRIPLET SAMPLE_CROSS_PROCESSOR)
      preset_setting("${source}" "${preset}" preset_value cacheVariables ${preset_variable})
      list(APPEND preset_toolchain_options "-D${preset_variable}=${preset_value}")
    endforeach()
    execute_process(COMMAND "${CMAKE_COMMAND}" ${preset_toolchain_options} -P "${preset_toolchain}"
                    RESULT_VARIABLE preset_result OUTPUT_VARIABLE preset_output
                    ERROR_VARIABLE preset_output)
    # CMake folds the lines of its messages.
    string(REGEX REPLACE "[ \n]+" " " preset_output "${preset_output}")
    if(preset_output MATCHES "(needs what is missing here: [^()]* \\(on Debian: apt-get install [^()]*\\))")
      skip(preset-tools "the preset ${preset} ${CMAKE_MATCH_1}")
    elseif(NOT preset_result EQUAL 0)
      message(FATAL_ERROR "the toolchain file of the preset ${preset}, ${preset_toolchain}, "
                          "fails (${preset_result}): ${preset_output}")
    endif()
  endif()
  # A compiler named bare is looked for on the PATH; Debian packages
  # clang++ and g++ in clang and g++, and versioned ones alike.
  preset_setting("${source}" "${preset}" preset_compiler cacheVariables CMAKE_CXX_COMPILER)
  if(preset_compiler MATCHES "^[^/]+$")
    find_program(preset_found "${preset_compiler}" NO_CACHE)
    if(NOT preset_found)
      string(REGEX REPLACE "^clang\\+\\+" "clang" preset_package "${preset_compiler}")
      string(CONCAT preset_why "the preset ${preset} needs ${preset_compiler}, which is "
             "missing (on Debian: apt-get install ${preset_package})")
      skip(preset-tools "${preset_why}")
    endif()
  endif()
endmacro()

# run(what dir command...): runs the command in dir and stops on a failure,
# with its output; its standard output is left in `out`. A word of the
# command that holds a list stays whole, which ARGN would split again.
function(run what dir)
  cmake_parse_arguments(PARSE_ARGV 2 run "" "" "")
  execute_process(COMMAND ${run_UNPARSED_ARGUMENTS} WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}${err}")
  endif()
  set(out "${output}" PARENT_SCOPE)
endfunction()

# tests_json(build var): in var, CTest's listing of the tests of the tree
# build, as JSON. CTest makes it in a folder of its own below WORK_DIR,
# which keeps its logs out of the tree whose run may be going on.
function(tests_json build var)
  # Scripts that run at once list their trees in folders of their own.
  if(WORK_DIR STREQUAL "")
    message(FATAL_ERROR "tests_json() lists the tests in WORK_DIR, which the script has not set")
  endif()
  set(listing "${WORK_DIR}/listing")
  file(REMOVE_RECURSE "${listing}")
  file(WRITE "${listing}/CTestTestfile.cmake" "subdirs(\"${build}\")\n")
  run("listing the tests of ${build}" "${listing}" "${CMAKE_CTEST_COMMAND}" --show-only=json-v1)
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# tree_targets(build var): in var, the targets of the tree build, as its
# generator (GENERATOR) lists them.
function(tree_targets build var)
  if(GENERATOR MATCHES "Ninja")
    find_program(NINJA ninja REQUIRED)
    run("listing the targets" "${build}" "${NINJA}" -C "${build}" -t targets all)
    string(REGEX MATCHALL "(^|\n)[^:\n/]+:" targets "${out}")
  else()
    run("listing the targets" "${build}" "${CMAKE_COMMAND}" --build "${build}" --target help)
    string(REGEX MATCHALL "\n\\.\\.\\. [^ \n]+" targets "${out}")
  endif()
  list(TRANSFORM targets REPLACE "^\n?(\\.\\.\\. )?([^:]+):?$" "\\2")
  set(${var} "${targets}" PARENT_SCOPE)
endfunction()

# json_items(json var key...): the items of the array of objects at the
# path of keys of json, each as its own JSON text, which look-ups then
# parse without the rest: in var, how many; in var_0, var_1 and on, each
# item. string(JSON) parses the whole of its text at each call, so the
# array is got once, and split as CMake lays it out,
# "[\n  ITEM,\n  ITEM\n]", where every line within an item is deeper and
# no string holds a raw newline, as string(JSON GET) gives it whatever
# the layout of json. Each piece must come back as it stands from an array
# of it alone, and the pieces must be as many as the items, or the split
# stops, as CMake then lays arrays out otherwise.
function(json_items json var)
  string(JSON array GET "${json}" ${ARGN})
  string(JSON count LENGTH "${array}")
  set(${var} ${count} PARENT_SCOPE)
  if(count EQUAL 0)
    return()
  endif()
  string(ASCII 30 sep)
  string(LENGTH "${array}" length)
  math(EXPR inner_length "${length} - 6")
  if(NOT inner_length GREATER 0 OR NOT array MATCHES "^\\[\n  " OR NOT array MATCHES "\n\\]$")
    message(FATAL_ERROR "json_items: CMake lays out an array otherwise: ${array}")
  endif()
  string(SUBSTRING "${array}" 4 ${inner_length} rest)
  string(REGEX REPLACE ",\n  ([^ ])" "${sep}\\1" rest "${rest}")
  set(index 0)
  set(at 0)
  while(NOT at EQUAL -1)
    string(FIND "${rest}" "${sep}" at)
    if(at EQUAL -1)
      set(item "${rest}")
    else()
      string(SUBSTRING "${rest}" 0 ${at} item)
      math(EXPR after "${at} + 1")
      string(SUBSTRING "${rest}" ${after} -1 rest)
    endif()
    string(JSON again ERROR_VARIABLE bad GET "{\"v\": [${item}]}" v)
    if(NOT bad STREQUAL "NOTFOUND" OR NOT again STREQUAL "[\n  ${item}\n]"
       OR index EQUAL count)
      message(FATAL_ERROR "json_items: CMake lays out an array otherwise, as a piece of it "
                          "does not stand alone: ${item}")
    endif()
    set(${var}_${index} "${item}" PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endwhile()
  if(NOT index EQUAL count)
    message(FATAL_ERROR "json_items: ${index} pieces of an array of ${count} items")
  endif()
endfunction()

# check_names(json var): in var, the names of the tests of CTest's listing
# json, without the parameter that a parameterized GoogleTest case shows
# after its name.
function(check_names json var)
  json_items("${json}" test tests)
  set(checks "")
  math(EXPR last "${test} - 1")
  foreach(index RANGE ${last})
    string(JSON check GET "${test_${index}}" name)
    string(REGEX REPLACE " .*" "" check "${check}")
    list(APPEND checks "${check}")
  endforeach()
  set(${var} "${checks}" PARENT_SCOPE)
endfunction()

# test_commands(json regex names_var): in names_var, the names of the tests
# of CTest's listing json that match regex and have a command, in one walk
# of the listing; in command_of_NAME for each, its command's words as a
# list.
function(test_commands json regex names_var)
  set(names "")
  json_items("${json}" test tests)
  math(EXPR last "${test} - 1")
  foreach(index RANGE ${last})
    set(one "${test_${index}}")
    string(JSON name GET "${one}" name)
    if(NOT name MATCHES "${regex}")
      continue()
    endif()
    string(JSON word_count ERROR_VARIABLE none LENGTH "${one}" command)
    if(none STREQUAL "NOTFOUND")
      set(words "")
      math(EXPR last_word "${word_count} - 1")
      foreach(w RANGE ${last_word})
        string(JSON word GET "${one}" command ${w})
        list(APPEND words "${word}")
      endforeach()
      list(APPEND names "${name}")
      set(command_of_${name} "${words}" PARENT_SCOPE)
    endif()
  endforeach()
  set(${names_var} "${names}" PARENT_SCOPE)
endfunction()

# test_property(json index property var): in var, the values of the
# property of the test at index in CTest's listing json, as a list; empty
# where it has none.
function(test_property json index property var)
  set(values "")
  string(JSON properties ERROR_VARIABLE none GET "${json}" tests ${index} properties)
  if(none STREQUAL "NOTFOUND")
    string(JSON property_count LENGTH "${properties}")
    math(EXPR last_property "${property_count} - 1")
    foreach(p RANGE ${last_property})
      string(JSON name GET "${properties}" ${p} name)
      if(name STREQUAL property)
        string(JSON type TYPE "${properties}" ${p} value)
        if(type STREQUAL "ARRAY")
          string(JSON value_count LENGTH "${properties}" ${p} value)
          math(EXPR last_value "${value_count} - 1")
          foreach(v RANGE ${last_value})
            string(JSON value GET "${properties}" ${p} value ${v})
            list(APPEND values "${value}")
          endforeach()
        else()
          string(JSON values GET "${properties}" ${p} value)
        endif()
      endif()
    endforeach()
  endif()
  set(${var} "${values}" PARENT_SCOPE)
endfunction()

# What the test's registration says that it needs (NEEDS, the needs
# between commas; tests/harness/test_registration.cmake), the only things that
# it may skip for want of.
set(registered_needs "")
if(DEFINED NEEDS)
  string(REPLACE "," ";" registered_needs "${NEEDS}")
endif()

# needed(need): stops a registered test whose registration does not name
# need, whether or not this machine has it, so that a test that starts to
# need a checkout or root fails wherever it runs until it says so.
function(needed need)
  if(DEFINED TEST_NAME AND NOT need IN_LIST registered_needs)
    message(FATAL_ERROR "${TEST_NAME} needs ${need}, which its registration does not name: "
                        "add NEEDS ${need} where it is registered")
  endif()
endfunction()

# skip(need why): ends the script as a skip for want of need, which its
# registration names, that says why, which CTest shows as such; with
# REQUIRE_ALL on, it fails with the same words instead. A macro, so that
# its return() ends the script that calls it.
macro(skip need why)
  needed("${need}")
  if(REQUIRE_ALL)
    message(FATAL_ERROR "${why}, and SAMPLE_REQUIRE_ALL allows no skip.")
  endif()
  message("SKIP: ${why}")
  # For the tree's post-test step, which prints each skip's reason.
  if(DEFINED TEST_NAME)
    file(APPEND "${SKIP_RECORD}" "${TEST_NAME} (${need}): ${why}\n")
  endif()
  return()
endmacro()

# require_program(var program package [what_for]): finds program as var,
# or skips for want of package, the Debian package that holds it, saying
# what it is for. A macro, so that its skip ends the script that calls it.
macro(require_program var program package)
  needed(${package})
  find_program(${var} ${program})
  if(NOT ${var})
    skip(${package} "${program} is missing (on Debian: apt-get install ${package})${ARGN}")
  endif()
endmacro()

# packages_not_holding(pairs who var): in var, a line for each
# program=package of pairs where package, which who names for program,
# does not hold it: where the program is installed, the packages that
# dpkg-query finds holding it must include package; where it is not, or
# dpkg-query does not know it, package must be one that apt-cache knows.
# Needs DPKG_QUERY and APT_CACHE.
function(packages_not_holding pairs who var)
  takes_arguments(packages_not_holding 3 ${ARGC})
  set(installed "")
  foreach(pair IN LISTS pairs)
    string(REGEX REPLACE "=.*" "" program "${pair}")
    find_program(found "${program}" NO_CACHE)
    if(found)
      list(APPEND installed "${found}")
    endif()
    unset(found)
  endforeach()
  set(holders "")
  if(installed)
    execute_process(COMMAND "${DPKG_QUERY}" -S ${installed} OUTPUT_VARIABLE holders ERROR_QUIET)
  endif()
  string(REPLACE "\n" ";" holders "${holders}")
  set(failed "")
  foreach(pair IN LISTS pairs)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 program)
    list(GET pair 1 package)
    find_program(found "${program}" NO_CACHE)
    set(holding "")
    foreach(line IN LISTS holders)
      if(found AND line MATCHES "^([^:]+(:[a-z0-9]+)?(, [^:]+(:[a-z0-9]+)?)*): (.*)$"
         AND CMAKE_MATCH_5 STREQUAL found)
        string(REGEX REPLACE ":[a-z0-9]+" "" holding "${CMAKE_MATCH_1}")
        string(REPLACE ", " ";" holding "${holding}")
      endif()
    endforeach()
    if(holding)
      if(NOT package IN_LIST holding)
        list(JOIN holding " " holding)
        string(APPEND failed "\n  ${program}: ${who} names ${package}, but ${holding} holds "
               "${found}")
      endif()
    else()
      execute_process(COMMAND "${APT_CACHE}" show "${package}" RESULT_VARIABLE result
                      OUTPUT_QUIET ERROR_QUIET)
      if(NOT result EQUAL 0)
        string(APPEND failed "\n  ${program}: ${who} names ${package}, which apt-cache does "
               "not know")
      endif()
    endif()
    unset(found)
  endforeach()
  set(${var} "${failed}" PARENT_SCOPE)
endfunction()

# require_root(why): skips, saying why root is needed, where the user is
# not root. A macro, so that its skip ends the script that calls it.
macro(require_root why)
  needed(root)
  root_user(require_root_is_root)
  if(NOT require_root_is_root)
    skip(root "only root ${why}")
  endif()
endmacro()

# root_user(var): in var, whether the user is root.
function(root_user var)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# strictness(var): in var, the words that start a command with this tree's
# SAMPLE_REQUIRE_ALL in its environment, which wins over any cache, so
# that an inner tree or workflow is exactly as strict as this one.
function(strictness var)
  set(${var} "${CMAKE_COMMAND}" -E env "SAMPLE_REQUIRE_ALL=${REQUIRE_ALL}" PARENT_SCOPE)
endfunction()

# What makes a tree of its own: the functions of this file that configure,
# build, install, pack or clone one, and the commands that do so
# directly. The registration finds in a script's text, and in what it
# includes from tests/, whether it calls one, and labels its test
# inner-trees, which the quick loop leaves out (INNER_TREES). A test that
# makes one all the same is caught by what it leaves (script_test.cmake);
# each of these functions starts with makes_trees(), which stops it
# earlier, naming the call, and wherever it puts the tree.
set(tree_making_functions toolchain_words toolchain_options inner_configure clone_tree
    readme_test_command_run release_steps)
# bench/run configures and builds a tree of its own for what it measures.
set(tree_making_commands [[${CMAKE_CPACK_COMMAND}]] [[${CMAKE_COMMAND}" --install]]
    [[${CMAKE_COMMAND}" --preset]] [[ -S "]] [[--build-and-test]] [[/bench/run"]])

# makes_trees(): stops a test that makes a tree of its own where its
# registration did not find that it does, so that the quick loop cannot
# take a slow test unseen.
function(makes_trees)
  if(DEFINED TEST_NAME AND NOT INNER_TREES)
    message(FATAL_ERROR "${TEST_NAME} makes a tree of its own, which its registration did not "
                        "find: add what it calls to tree_making_functions or "
                        "tree_making_commands in tests/harness/script_support.cmake")
  endif()
endfunction()

# toolchain_words(var): in var, the options that give an inner tree this
# tree's generator, compiler and any toolchain file, with the target it
# was given.
function(toolchain_words var)
  makes_trees()
  set(options -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
  if(NOT TOOLCHAIN_FILE STREQUAL "")
    list(APPEND options "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
  endif()
  if(NOT CROSS_TRIPLET STREQUAL "")
    list(APPEND options "-DSAMPLE_CROSS_TRIPLET=${CROSS_TRIPLET}"
         "-DSAMPLE_CROSS_PROCESSOR=${CROSS_PROCESSOR}")
  endif()
  set(${var} "${options}" PARENT_SCOPE)
endfunction()

# toolchain_options(var): in var, toolchain_words() and this tree's
# settings of what the toolchain can do, each given explicitly.
function(toolchain_options var)
  makes_trees()
  toolchain_words(options)
  list(APPEND options "-DSAMPLE_STATIC=${STATIC}" "-DSAMPLE_STATIC_PIE=${STATIC_PIE}"
       "-DSAMPLE_PACK_RELOCATIONS=${RELR}"
       "-DSAMPLE_CONTROL_FLOW_PROTECTION=${CONTROL_FLOW_PROTECTION}"
       "-DSAMPLE_FORTIFY_LEVEL=${FORTIFY_LEVEL}" "-DSAMPLE_DEBIAN_PACKAGE=${DEBIAN_PACKAGE}")
  set(${var} "${options}" PARENT_SCOPE)
endfunction()

# The words of `cmake -E env` that keep a packager's flags in the caller's
# environment out of an inner tree's first configure, where they would
# pass for the build's own; a test that means to give them gives them
# after these words.
set(callers_flags_unset --unset=CFLAGS --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS)

# inner_configure(var): in var, the command that configures an inner tree
# like this one: its toolchain and settings and its SAMPLE_REQUIRE_ALL,
# each given explicitly. The caller adds -S, -B and its own options, which
# come later and so win.
function(inner_configure var)
  makes_trees()
  strictness(command)
  list(APPEND command ${callers_flags_unset})
  toolchain_options(options)
  list(APPEND command "${CMAKE_COMMAND}" ${options} "-DSAMPLE_REQUIRE_ALL=${REQUIRE_ALL}")
  set(${var} "${command}" PARENT_SCOPE)
endfunction()

# disassemble(program symbol var [length]): in var, the code of the
# function symbol of program, or of its first length bytes, by address, as
# GNU and LLVM objdump both take it; in var_start, that address. POWER's
# symbols may name a local entry point in brackets, and the lowest bit of
# an ARM function's address says only that its code is Thumb.
function(disassemble program symbol var)
  run("readelf" "${CMAKE_CURRENT_BINARY_DIR}" "${READELF}" --wide --symbols "${program}")
  if(NOT out MATCHES "\n *[0-9]+: ([0-9a-f]+) +([0-9]+) FUNC +GLOBAL +[A-Z]+ +(\\[<localentry>: [0-9]+\\] +)?[0-9]+ ${symbol}\n")
    message(FATAL_ERROR "${program} has no function ${symbol}")
  endif()
  set(length ${CMAKE_MATCH_2})
  if(ARGC GREATER 3)
    set(length ${ARGV3})
  endif()
  set(start "0x${CMAKE_MATCH_1}")
  if(PROCESSOR STREQUAL "armhf")
    math(EXPR start "${start} & ~1")
  endif()
  math(EXPR start "${start}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR stop "${start} + ${length}" OUTPUT_FORMAT HEXADECIMAL)
  run("objdump" "${CMAKE_CURRENT_BINARY_DIR}" "${OBJDUMP}" --disassemble
      "--start-address=${start}" "--stop-address=${stop}" "${program}")
  set(${var} "${out}" PARENT_SCOPE)
  set(${var}_start "${start}" PARENT_SCOPE)
endfunction()

# recorded_link(build var): in var, the words of the command that links
# the program, as the generator of the tree build recorded it.
function(recorded_link build var)
  takes_arguments(recorded_link 2 ${ARGC})
  if(GENERATOR MATCHES "Makefiles")
    file(READ "${build}/CMakeFiles/sample.dir/link.txt" command)
  elseif(GENERATOR MATCHES "Ninja")
    find_program(NINJA ninja REQUIRED)
    run("ninja -t commands" "${build}" "${NINJA}" -t commands sample)
    string(REGEX REPLACE "\n$" "" command "${out}")
    string(REGEX REPLACE "^.*\n" "" command "${command}")
    # Ninja wraps a link that has no pre- or post-link step in ": && ... && :".
    string(REGEX REPLACE "^: && (.*) && :$" "\\1" command "${command}")
  else()
    message(FATAL_ERROR "No recorded link command is known for the generator ${GENERATOR}; "
                        "add it to recorded_link().")
  endif()
  string(STRIP "${command}" command)
  separate_arguments(words UNIX_COMMAND "${command}")
  set(${var} "${words}" PARENT_SCOPE)
endfunction()

# require_checkout(why): finds git as GIT, and skips, saying why git is
# needed, where it is missing or SOURCE_DIR is not a checkout of its own
# with a commit: an export has no .git, and git, asked there, would answer
# for any checkout that it was unpacked in. Where SOURCE_DIR holds one,
# any other failure of git stops the script with what git said, as it
# says nothing of whether the tree is a checkout. A macro, so that its
# skip ends the script that calls it.
macro(require_checkout why)
  needed(checkout)
  find_program(GIT git)
  if(NOT GIT)
    skip(checkout "git is missing, and ${why}")
  endif()
  if(NOT EXISTS "${SOURCE_DIR}/.git")
    skip(checkout "${SOURCE_DIR} is no git checkout, as an export is not, and ${why}")
  endif()
  # --quiet: a HEAD without a commit is a status of 1 alone.
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --verify --quiet HEAD
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
  if(result EQUAL 1 AND err STREQUAL "")
    skip(checkout "${SOURCE_DIR} is a git checkout without a commit, and ${why}")
  elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "git cannot read the checkout ${SOURCE_DIR} (${result}): ${err}")
  endif()
endmacro()

# tree_as_it_stands(var): in var, a commit of the tracked files of
# SOURCE_DIR as they stand, uncommitted changes included, made without
# changing a branch, the index or a file; HEAD when there is none. The
# files are added to a copy of the index, so that an index whose recorded
# times are stale (a file touched but not changed) is no change, and no
# lock of the real index is taken. A file that git does not track would be
# left out of a clone, so it stops the script; so do a missing git and a
# tree that is no checkout, as skips.
macro(tree_as_it_stands var)
  require_checkout("the tree is taken from a clone")
  run("listing the untracked files" "${SOURCE_DIR}"
      "${GIT}" ls-files --others --exclude-standard)
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "git does not track these files, which a clone would leave out; "
                        "add them or ignore them:\n${out}")
  endif()
  run("finding the index" "${SOURCE_DIR}" "${GIT}" rev-parse --path-format=absolute
      --git-path index)
  string(STRIP "${out}" index)
  string(RANDOM LENGTH 16 index_copy)
  set(index_copy "${CMAKE_CURRENT_BINARY_DIR}/snapshot-index-${index_copy}")
  file(COPY_FILE "${index}" "${index_copy}")
  set(with_index_copy "${CMAKE_COMMAND}" -E env "GIT_INDEX_FILE=${index_copy}" "${GIT}")
  # The tracked files that are gone left out first, as --renormalize
  # stops on a file that it cannot read; then every tracked file hashed
  # again, whatever the index's recorded times and sizes say: a change
  # that keeps a file's size within the second that git records would
  # otherwise pass for none.
  run("leaving out of a copy of the index the tracked files that are gone" "${SOURCE_DIR}"
      ${with_index_copy} add --update .)
  run("adding the tracked files to a copy of the index" "${SOURCE_DIR}"
      ${with_index_copy} add --renormalize .)
  run("git write-tree" "${SOURCE_DIR}" ${with_index_copy} write-tree)
  file(REMOVE "${index_copy}" "${index_copy}.lock")
  string(STRIP "${out}" tree_as_it_stands_tree)
  run("git rev-parse" "${SOURCE_DIR}" "${GIT}" rev-parse --verify "HEAD^{tree}")
  string(STRIP "${out}" head_tree)
  if(tree_as_it_stands_tree STREQUAL head_tree)
    run("git rev-parse" "${SOURCE_DIR}" "${GIT}" rev-parse --verify HEAD)
  else()
    # A commit needs a name whoever runs the tests, git configured or not;
    # its author's time is another than its commit's, so that nothing can
    # read one for the other unseen.
    run("git commit-tree" "${SOURCE_DIR}" "${CMAKE_COMMAND}" -E env
        GIT_AUTHOR_NAME=sample-tests GIT_AUTHOR_EMAIL=sample-tests@sample.invalid
        "GIT_AUTHOR_DATE=@1000000000 +0000"
        GIT_COMMITTER_NAME=sample-tests GIT_COMMITTER_EMAIL=sample-tests@sample.invalid
        "${GIT}" commit-tree -p HEAD -m "The tree as it stands" "${tree_as_it_stands_tree}")
  endif()
  string(STRIP "${out}" ${var})
endmacro()

# clone_tree(commit clone): a clone of SOURCE_DIR at that commit. A local
# clone copies every object, so a commit of tree_as_it_stands is there
# too; copies, not hard links, so that a change of owner stays in the
# clone.
function(clone_tree commit clone)
  makes_trees()
  get_filename_component(parent "${clone}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  run("git clone" "${parent}" "${GIT}" clone --quiet --no-hardlinks --no-checkout
      "${SOURCE_DIR}" "${clone}")
  run("git checkout" "${clone}" "${GIT}" checkout --quiet --detach "${commit}")
endfunction()

# export_tree(commit folder): the files of that commit in folder, as
# `git archive` exports them: no .git, so no commit time.
function(export_tree commit folder)
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" archive --format=tar "${commit}"
                  COMMAND tar -x -C "${folder}"
                  RESULTS_VARIABLE results ERROR_VARIABLE err)
  if(NOT results STREQUAL "0;0")
    message(FATAL_ERROR "git archive ${commit} into ${folder} failed (${results}): ${err}")
  endif()
endfunction()

# readme_test_command(var): in var, the README's test command, its one
# line that ends with the test workflow, as CI takes it too.
function(readme_test_command var)
  file(READ "${README}" readme)
  string(REGEX MATCHALL "\n[^\n]*cmake --workflow --preset test\n" commands "${readme}")
  list(LENGTH commands count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "the README shows ${count} lines that end with the test workflow, not one")
  endif()
  string(STRIP "${commands}" command)
  set(${var} "${command}" PARENT_SCOPE)
endfunction()

# readme_test_command_run(dir half_way var [word...]): runs the README's
# test command in dir, a clone or export, by sh as a reader pastes it,
# lenient whatever this tree is, as the reader's tree is. The words go
# between `cmake -E env` and the command, as as_another_user() gives
# them. With half_way TRUE, it is interrupted as soon as CTest has
# finished half of its tests, as a reader's Ctrl-C interrupts it: every
# process that it started is given SIGINT at once, and the run waits until
# all of them are gone. In var, its status, or "interrupted"; in out, what
# it printed.
function(readme_test_command_run dir half_way var)
  makes_trees()
  readme_test_command(command)
  set(run sh -c "${command}")
  if(half_way)
    # timeout, given a day, gives the run a process group of its own, as
    # a terminal's foreground job has, and sends SIGINT on to the whole
    # group when it gets one; a shell's background job would ignore it.
    # What ignores SIGINT all the same is killed half a minute on. No
    # semicolon, which would split the script into words.
    set(run sh -c [=[
timeout --signal=INT 1d sh -c "$1" >"$2" 2>&1 &
group=$!
interrupted=no
while [ -d "/proc/$group" ] && ! grep -q '^State:.*Z' "/proc/$group/status"
do
  if awk '$1 ~ /^[0-9]+\/[0-9]+$/ && $2 == "Test" {
            split($1, done, "/")
            if (2 * done[1] >= done[2]) half = 1
          }
          END { exit !half }' "$2"
  then
    kill -INT "$group"
    interrupted=yes
    break
  fi
  sleep 1
done
status=0
wait "$group" || status=$?
waited=0
while kill -0 "-$group" 2>/dev/null
do
  if [ "$waited" -ge 30 ]
  then
    kill -9 "-$group"
  fi
  sleep 1
  waited=$((waited + 1))
done
cat "$2"
if [ "$interrupted" = yes ]
then
  exit 124
fi
exit "$status"
]=] sh "${command}" "${dir}.log")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=SAMPLE_REQUIRE_ALL
                          ${callers_flags_unset} ${ARGN} ${run}
                  WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(half_way AND result EQUAL 124)
    set(result interrupted)
  endif()
  set(${var} "${result}" PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
endfunction()

# release_steps(dir umask [word...]): packs the release archive in dir, a
# clone or export, through the configure, build and package presets of
# RELEASE_PRESET, with this tree's strictness given explicitly and under
# umask. The words go between `cmake -E env` and each command: variables to
# set, such as SOURCE_DATE_EPOCH, which is otherwise unset, and then a
# command that starts the rest, such as setpriv. The archive's path is left
# in `archive`, and the Debian package's in `package`.
function(release_steps dir umask)
  makes_trees()
  strictness(start)
  list(APPEND start --unset=SOURCE_DATE_EPOCH ${ARGN}
       sh -c "umask ${umask} && exec \"$@\"" sh)
  run("configuring ${RELEASE_PRESET} in ${dir}" "${dir}" ${start}
      "${CMAKE_COMMAND}" --preset ${RELEASE_PRESET} "-DSAMPLE_REQUIRE_ALL=${REQUIRE_ALL}")
  run("building ${RELEASE_PRESET} in ${dir}" "${dir}" ${start}
      "${CMAKE_COMMAND}" --build --preset ${RELEASE_PRESET})
  run("packing ${RELEASE_PRESET} in ${dir}" "${dir}" ${start}
      "${CMAKE_CPACK_COMMAND}" --preset ${RELEASE_PRESET})
  expect_released("${dir}/build-${RELEASE_PRESET}")
  set(archive "${dir}/build-${RELEASE_PRESET}/${ARCHIVE}.tar.gz" PARENT_SCOPE)
  set(package "${dir}/build-${RELEASE_PRESET}/${DEB_NAME}" PARENT_SCOPE)
endfunction()

# archive_times(archive var): in var, the times of the archive's entries
# as a list of "entry=seconds", read from its headers rather than from an
# extraction.
function(archive_times archive var)
  run("listing ${archive}" "${CMAKE_CURRENT_BINARY_DIR}" tar --list --verbose --gzip
      --full-time --utc --file "${archive}")
  string(REGEX REPLACE "\n$" "" listing "${out}")
  string(REPLACE "\n" ";" listing "${listing}")
  set(times "")
  foreach(line IN LISTS listing)
    if(NOT line MATCHES " ([0-9-]+ [0-9:]+) (.*[^/])/?$")
      message(FATAL_ERROR "cannot read the time of this entry of ${archive}: ${line}")
    endif()
    set(entry "${CMAKE_MATCH_2}")
    run("reading the time ${CMAKE_MATCH_1}" "${CMAKE_CURRENT_BINARY_DIR}"
        date -u -d "${CMAKE_MATCH_1} UTC" +%s)
    string(STRIP "${out}" seconds)
    list(APPEND times "${entry}=${seconds}")
  endforeach()
  set(${var} "${times}" PARENT_SCOPE)
endfunction()

# expect_times(archive seconds what): every entry of the archive has the
# time seconds, which is that of what.
function(expect_times archive seconds what)
  archive_times("${archive}" times)
  if(times STREQUAL "")
    message(FATAL_ERROR "${archive} has no entries")
  endif()
  foreach(time IN LISTS times)
    if(NOT time MATCHES "=${seconds}$")
      message(FATAL_ERROR "in ${archive}, the entry ${time} does not have the time "
                          "${seconds} of ${what}")
    endif()
  endforeach()
endfunction()

# What the tests expect of the tree's processor, and the release's names.
include("${CMAKE_CURRENT_LIST_DIR}/processors.cmake")
