# Reads .ci/run and expects it to keep what CI promises: every test run
# strict (SAMPLE_REQUIRE_ALL exported before any group starts), every
# group that it defines run and none that it does not, a cross group for
# each processor that has a test- configure preset and none other, taken
# from the workflow presets by its function cross_groups, not listed by
# hand, every workflow configured afresh, the README's test command among
# them, as the README shows it, and the fuzz group failed by either of
# its targets.
#
# cmake -DFACTS=... -DWORK_DIR=... -P ci_script.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require(WORK_DIR)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

file(READ "${SOURCE_DIR}/.ci/run" script)
# shell_function(text name var): in var, the whole text of the shell
# function name of text, from its first line to its closing brace, or
# nothing where text defines none.
function(shell_function text name var)
  set(body "")
  string(FIND "${text}" "\n${name}() {\n" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${text}" ${at} -1 body)
    string(FIND "${body}" "\n}\n" end)
    if(end EQUAL -1)
      message(FATAL_ERROR ".ci/run has no end of ${name} that this script can read")
    endif()
    math(EXPR end "${end} + 3")
    string(SUBSTRING "${body}" 0 ${end} body)
  endif()
  set(${var} "${body}" PARENT_SCOPE)
endfunction()
set(failed "")
string(FIND "${script}" "\nexport SAMPLE_REQUIRE_ALL=1\n" strict_at)
string(FIND "${script}" "\nfor name in \"\${groups[@]}\"; do\n" start_at)
if(start_at EQUAL -1)
  message(FATAL_ERROR ".ci/run starts no groups in a way that this script can read")
endif()
if(strict_at EQUAL -1 OR strict_at GREATER start_at)
  string(APPEND failed "\n  .ci/run does not export SAMPLE_REQUIRE_ALL=1 before its groups start")
endif()

string(REGEX MATCHALL "\ngroup_[a-z_]+\\(\\)" defined "${script}")
list(TRANSFORM defined REPLACE "^\ngroup_([a-z_]+)\\(\\)$" "\\1")
if(NOT script MATCHES "\ngroups=\\(([^)]*)\\)")
  message(FATAL_ERROR ".ci/run has no list of groups that this script can read")
endif()
string(REGEX REPLACE "[ \t\n\\\\]+" ";" listed_words "${CMAKE_MATCH_1}")
list(FILTER listed_words EXCLUDE REGEX "^$")
string(FIND "${script}" "\ngroups=(" groups_at)

# The cross groups, as cross_groups makes them: its text from .ci/run, run
# by bash in a folder whose presets it lists, with this cmake first on the
# PATH. Neither it nor anything else of .ci/run runs otherwise.
shell_function("${script}" cross_groups derivation)
string(FIND "${script}" "\ncross_groups\n" call_at)
if(derivation STREQUAL "")
  string(APPEND failed "\n  .ci/run has no function cross_groups that takes the processors from "
         "the presets")
else()
  if(call_at EQUAL -1 OR call_at GREATER groups_at)
    string(APPEND failed "\n  .ci/run does not call cross_groups before it lists its groups")
  endif()
endif()
require_program(BASH bash bash ", which runs .ci/run")
file(WRITE "${WORK_DIR}/cross_groups.sh"
     "set -euo pipefail\nshopt -s inherit_errexit\n${derivation}\n"
     "cross_groups\nprintf '%s\\n' \"\${crosses[@]}\"\n")
get_filename_component(cmake_dir "${CMAKE_COMMAND}" DIRECTORY)
# cross_groups_in(dir var): in var, the groups that cross_groups makes
# from the presets of dir; a failure of it is one of CI's.
function(cross_groups_in dir var)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${cmake_dir}:$ENV{PATH}"
                          "${BASH}" "${WORK_DIR}/cross_groups.sh"
                  WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE err)
  set(groups "")
  if(NOT derivation STREQUAL "" AND NOT result EQUAL 0)
    string(APPEND failed "\n  cross_groups of .ci/run fails in ${dir} (${result}):\n${err}")
  else()
    string(REGEX REPLACE "\n$" "" groups "${output}")
    string(REPLACE "\n" ";" groups "${groups}")
  endif()
  set(${var} "${groups}" PARENT_SCOPE)
  set(failed "${failed}" PARENT_SCOPE)
endfunction()
# Made-up presets, whose cross groups follow from their names alone: a
# list written by hand would not know them. Only ARCH with both test-ARCH
# and release-ARCH is a processor, whichever comes first.
set(made_up "${WORK_DIR}/made-up")
file(MAKE_DIRECTORY "${made_up}")
set(step "[{\"type\": \"configure\", \"name\": \"made-up\"}]")
set(made_up_workflows "")
foreach(workflow IN ITEMS test release test-alpha quick release-alpha test-beta release-gamma
                          release-delta test-delta)
  string(APPEND made_up_workflows ",\n    {\"name\": \"${workflow}\", \"steps\": ${step}}")
endforeach()
string(SUBSTRING "${made_up_workflows}" 1 -1 made_up_workflows)
file(WRITE "${made_up}/CMakePresets.json"
     "{\n  \"version\": 6,\n"
     "  \"configurePresets\": [{\"name\": \"made-up\", \"binaryDir\": \"build\"}],\n"
     "  \"workflowPresets\": [${made_up_workflows}\n  ]\n}\n")
if(NOT derivation STREQUAL "")
  cross_groups_in("${made_up}" made_up_groups)
  if(NOT made_up_groups STREQUAL "cross:alpha;cross:delta")
    string(APPEND failed "\n  cross_groups of .ci/run makes \"${made_up_groups}\" of workflow "
           "presets that make cross:alpha and cross:delta, so it does not take them from the "
           "presets")
  endif()
endif()
cross_groups_in("${SOURCE_DIR}" derived)

# The groups that it lists, the cross groups as cross_groups makes them.
set(listed "")
foreach(word IN LISTS listed_words)
  if(word STREQUAL "\"\${crosses[@]}\"")
    list(APPEND listed ${derived})
  else()
    if(word MATCHES "^cross:")
      string(APPEND failed "\n  .ci/run lists the group ${word} by hand, not from the presets")
    endif()
    list(APPEND listed "${word}")
  endif()
endforeach()
set(kinds "")
set(crossed "")
foreach(group IN LISTS listed)
  string(REGEX REPLACE ":.*" "" kind "${group}")
  list(APPEND kinds ${kind})
  if(group MATCHES "^cross:(.+)$")
    list(APPEND crossed ${CMAKE_MATCH_1})
  endif()
  if(NOT kind IN_LIST defined)
    string(APPEND failed "\n  .ci/run lists the group ${group}, which it does not define")
  endif()
endforeach()
foreach(kind IN LISTS defined)
  if(NOT kind IN_LIST kinds)
    string(APPEND failed "\n  .ci/run defines the group ${kind}, which it never runs")
  endif()
endforeach()
preset_names("${SOURCE_DIR}" configurePresets tested)
list(FILTER tested INCLUDE REGEX "^test-.")
list(TRANSFORM tested REPLACE "^test-" "")
foreach(processor IN LISTS tested)
  if(NOT processor IN_LIST crossed)
    string(APPEND failed "\n  .ci/run runs no cross group for ${processor}")
  endif()
endforeach()
foreach(processor IN LISTS crossed)
  if(NOT processor IN_LIST tested)
    string(APPEND failed "\n  .ci/run runs a cross group for ${processor}, which has no preset")
  endif()
endforeach()
string(REGEX MATCHALL "cmake --workflow --preset [^\n]*" workflows "${script}")
foreach(workflow IN LISTS workflows)
  if(NOT workflow MATCHES " --fresh")
    string(APPEND failed "\n  .ci/run runs \"${workflow}\" on an earlier run's cache")
  endif()
endforeach()
# The README's test command, taken from the README and run as it stands
# there, afresh: the one line of the README that ends with the test
# workflow.
if(NOT script MATCHES "\n\tcommand=\\$\\(grep -x '\\.\\* --workflow --preset test' README\\.md\\)\n"
   OR NOT script MATCHES "&& eval \"\\$command --fresh\"\\)\n")
  string(APPEND failed "\n  .ci/run does not run the README's test command as the README shows it")
endif()
# What .ci/run changes beyond its checkout: packages through
# require_packages alone, and the built package only inside the block
# that runs where CI is set and no sample is installed; nothing of the
# user's, the system's configuration or files outside the checkout.
set(guard "if [[ -n \${CI:-} ]] && ! dpkg-query -W sample >/dev/null 2>&1; then\n")
string(FIND "${script}" "${guard}" guard_at)
set(guarded "")
set(outside_guard "${script}")
if(guard_at EQUAL -1)
  string(APPEND failed "\n  .ci/run installs the package where CI is not set, or over an "
         "installed sample")
else()
  string(SUBSTRING "${script}" ${guard_at} -1 guarded)
  string(FIND "${guarded}" "\n\tfi\n" guard_end)
  string(SUBSTRING "${guarded}" 0 ${guard_end} guarded)
  string(REPLACE "${guarded}" "" outside_guard "${script}")
endif()
shell_function("${outside_guard}" require_packages function_text)
if(function_text STREQUAL "")
  message(FATAL_ERROR ".ci/run has no function require_packages that this script can read")
endif()
string(REPLACE "${function_text}" "\n" outside_guard "${outside_guard}")
string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" outside_guard "${outside_guard}")
foreach(change IN ITEMS "apt_get\\[@\\]\\}\" (install|remove|purge|autoremove)"
                        "apt-get (install|remove|purge|autoremove)" "dpkg (-i|--install|-r|-P)"
                        "git config" "--global" "\\$HOME" "~/" "sudo " "tee +/" "> */(etc|usr|var|opt|home|root)/"
                        "(cp|mv|install|ln|rm)( +-[^ ]+)* +[^ ]* */(etc|usr|var|opt|home|root)/")
  if(outside_guard MATCHES "${change}")
    string(APPEND failed "\n  .ci/run changes what is not its own: ${CMAKE_MATCH_0}")
  endif()
endforeach()

# Each cross preset's compiler and the emulator are among the packages
# that .ci/run installs, as a fresh machine has neither.
string(REPLACE "\\\n" " " joined "${script}")
string(REGEX MATCHALL "\nrequire_packages [^\n]*" requires "${joined}")
set(installed "")
foreach(require IN LISTS requires)
  string(REGEX REPLACE "[ \t\n\\]+" ";" words "${require}")
  list(APPEND installed ${words})
endforeach()
file(READ "${SOURCE_DIR}/CMakePresets.json" presets_json)
string(JSON preset_count LENGTH "${presets_json}" configurePresets)
math(EXPR last_preset "${preset_count} - 1")
set(needed "")
foreach(p RANGE ${last_preset})
  string(JSON triplet ERROR_VARIABLE no_triplet GET "${presets_json}" configurePresets ${p}
         cacheVariables SAMPLE_CROSS_TRIPLET)
  if(no_triplet STREQUAL "NOTFOUND")
    list(APPEND needed "g++-${triplet}" qemu-user)
  endif()
endforeach()
if(needed STREQUAL "")
  message(FATAL_ERROR "CMakePresets.json names no cross triplet that this script can read")
endif()
list(REMOVE_DUPLICATES needed)
foreach(package IN LISTS needed)
  if(NOT package IN_LIST installed)
    string(APPEND failed "\n  .ci/run does not install ${package}, which a cross preset needs")
  endif()
endforeach()

# The fuzz group fails where either target does, whichever of the two it
# waits for first: its text from .ci/run, run by bash with fuzz targets
# that end with the status asked of them, and the build and the analysers
# standing in as commands that pass.
shell_function("${script}" group_fuzz fuzz_group)
if(fuzz_group STREQUAL "")
  message(FATAL_ERROR ".ci/run has no function group_fuzz that this script can read")
endif()
set(fuzz_dir "${WORK_DIR}/fuzz")
file(WRITE "${WORK_DIR}/fuzz_group.sh"
     "set -euo pipefail\nshopt -s inherit_errexit\n"
     "cmake() { :\n}\nclang-tidy() { :\n}\ncppcheck() { :\n}\n"
     "${fuzz_group}\ngroup_fuzz\n")
foreach(statuses IN ITEMS "0 0" "1 0" "0 1")
  string(REPLACE " " ";" status_list "${statuses}")
  list(GET status_list 0 status_A)
  list(GET status_list 1 status_B)
  file(REMOVE_RECURSE "${fuzz_dir}")
  file(MAKE_DIRECTORY "${fuzz_dir}/build-fuzz/fuzz")
  foreach(function IN ITEMS A B)
    set(target "${fuzz_dir}/build-fuzz/fuzz/fuzz_function_${function}")
    file(WRITE "${target}" "#!/bin/sh\nexit ${status_${function}}\n")
    file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endforeach()
  execute_process(COMMAND "${BASH}" "${WORK_DIR}/fuzz_group.sh" WORKING_DIRECTORY "${fuzz_dir}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(statuses STREQUAL "0 0" AND NOT result EQUAL 0)
    string(APPEND failed "\n  the fuzz group fails where both targets pass (${result}):\n${output}")
  elseif(NOT statuses STREQUAL "0 0" AND result EQUAL 0)
    string(APPEND failed "\n  the fuzz group passes where function_A's target ends with "
           "${status_A} and function_B's with ${status_B}")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "CI does not run what it promises:${failed}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
