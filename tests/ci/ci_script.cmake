# Reads .ci/run and expects it to keep what CI promises: its function
# run_workflows, run by bash with a cmake that lists the workflows of a
# presets file and records each run, runs each workflow that the presets
# list but quick, once, afresh and strictly, and fails where any of them
# fails; with made-up presets too, which a list by hand would not know.
# Each configure preset that is not hidden has its workflow, which
# tests what its preset builds tests of, and packages what it builds a
# package of. Its installs hold each cross preset's compiler and the
# emulator, and each package that a test of any tree needs; beyond them
# it changes nothing of the machine's.
#
# cmake -DFACTS=... -DWORK_DIR=... -P ci_script.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

file(READ "${SOURCE_DIR}/.ci/run" script)
# shell_function(text name var): in var, the whole text of the shell
# function name of text, from its first line to its closing brace.
function(shell_function text name var)
  string(FIND "${text}" "\n${name}() {\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR ".ci/run has no function ${name} that this script can read")
  endif()
  string(SUBSTRING "${text}" ${at} -1 body)
  string(FIND "${body}" "\n}\n" end)
  if(end EQUAL -1)
    message(FATAL_ERROR ".ci/run has no end of ${name} that this script can read")
  endif()
  math(EXPR end "${end} + 3")
  string(SUBSTRING "${body}" 0 ${end} body)
  set(${var} "${body}" PARENT_SCOPE)
endfunction()
set(failed "")

# After its installs, .ci/run calls run_workflows and nothing else.
if(NOT script MATCHES "\n\n(run_workflows\n)$")
  string(APPEND failed "\n  .ci/run does not end with a call of run_workflows alone")
endif()

require_program(BASH bash bash ", which runs .ci/run")
shell_function("${script}" run_workflows runner)
file(WRITE "${WORK_DIR}/run_workflows.sh"
     "set -euo pipefail\nshopt -s inherit_errexit\n${runner}\nrun_workflows\n")
# A cmake that lists the workflows as cmake does, and for each workflow
# run records its words and strictness, failing for those in FAILING.
file(MAKE_DIRECTORY "${WORK_DIR}/bin")
file(WRITE "${WORK_DIR}/bin/cmake" "#!/bin/sh
if [ \"$1 $2\" = '--workflow --preset' ]; then
  echo \"$* SAMPLE_REQUIRE_ALL=\${SAMPLE_REQUIRE_ALL:-}\" >>\"$RECORD\"
  case \" $FAILING \" in *\" $3 \"*) exit 3 ;; esac
  exit 0
fi
exec '${CMAKE_COMMAND}' \"$@\"
")
file(CHMOD "${WORK_DIR}/bin/cmake" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# run_in(dir failing var): runs run_workflows in dir, whose presets it
# lists, the workflows of failing failing; in var its status, in
# `runs` what it ran, sorted.
function(run_in dir failing var)
  file(REMOVE "${dir}/record")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${WORK_DIR}/bin:$ENV{PATH}"
                          "RECORD=${dir}/record" "FAILING=${failing}" --unset=SAMPLE_REQUIRE_ALL
                          "${BASH}" "${WORK_DIR}/run_workflows.sh"
                  WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(ran "")
  if(EXISTS "${dir}/record")
    file(STRINGS "${dir}/record" ran)
    list(SORT ran)
  endif()
  set(${var} "${result}" PARENT_SCOPE)
  set(runs "${ran}" PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
endfunction()
# expect_runs(dir workflows...): run_workflows in dir passes and runs each
# of the workflows once, afresh and strictly, and nothing else.
function(expect_runs dir)
  set(expected "")
  foreach(workflow IN LISTS ARGN)
    list(APPEND expected "--workflow --preset ${workflow} --fresh SAMPLE_REQUIRE_ALL=1")
  endforeach()
  list(SORT expected)
  run_in("${dir}" "" result)
  if(NOT result EQUAL 0)
    string(APPEND failed "\n  run_workflows fails where every workflow passes (${result}):\n${out}")
  elseif(NOT runs STREQUAL expected)
    list(JOIN runs "\n    " runs)
    list(JOIN expected "\n    " expected)
    string(APPEND failed "\n  run_workflows in ${dir} runs\n    ${runs}\n  not\n    ${expected}")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

# The workflows of the presets themselves, copied where the runs leave
# their logs.
file(MAKE_DIRECTORY "${WORK_DIR}/presets")
file(COPY_FILE "${SOURCE_DIR}/CMakePresets.json" "${WORK_DIR}/presets/CMakePresets.json")
preset_names("${SOURCE_DIR}" workflowPresets workflows)
list(REMOVE_ITEM workflows quick)
# Each build that a configure preset names is the workflow of its name,
# which CI then runs.
preset_names("${SOURCE_DIR}" configurePresets configure_presets)
foreach(preset IN LISTS configure_presets)
  preset_field("${SOURCE_DIR}" configurePresets "${preset}" hidden hidden)
  if(NOT hidden AND NOT preset IN_LIST workflows)
    string(APPEND failed "\n  the configure preset ${preset} has no workflow of its name, which CI "
           "would run")
  endif()
endforeach()
# What a workflow that CI runs builds, it checks: one whose configure
# preset builds the tests (SAMPLE_BUILD_TESTS) configures, builds and
# tests through the presets of its own name, and one whose configure
# preset builds the Debian package and no test, a release, packages
# likewise; else CI would pass a workflow that checks nothing.
foreach(workflow IN LISTS workflows)
  preset_field("${SOURCE_DIR}" workflowPresets "${workflow}" configure steps 0 name)
  preset_setting("${SOURCE_DIR}" "${configure}" tests cacheVariables SAMPLE_BUILD_TESTS)
  preset_setting("${SOURCE_DIR}" "${configure}" package cacheVariables SAMPLE_DEBIAN_PACKAGE)
  set(own_steps "")
  if(tests)
    set(own_steps configure build test)
  elseif(package)
    set(own_steps configure build package)
  endif()
  preset_field("${SOURCE_DIR}" workflowPresets "${workflow}" steps steps)
  set(given "")
  if(NOT steps STREQUAL "")
    string(JSON count LENGTH "${steps}")
    math(EXPR last "${count} - 1")
    foreach(s RANGE ${last})
      string(JSON type GET "${steps}" ${s} type)
      string(JSON name GET "${steps}" ${s} name)
      list(APPEND given "${type}=${name}")
    endforeach()
  endif()
  foreach(type IN LISTS own_steps)
    if(NOT "${type}=${workflow}" IN_LIST given)
      string(APPEND failed "\n  the workflow ${workflow}, whose configure preset ${configure} "
             "builds what it would check, has no ${type} step of the preset ${workflow}")
    endif()
  endforeach()
endforeach()
expect_runs("${WORK_DIR}/presets" ${workflows})

# Made-up presets, whose names a list by hand would not know.
set(made_up "${WORK_DIR}/made-up")
file(MAKE_DIRECTORY "${made_up}")
set(step "[{\"type\": \"configure\", \"name\": \"made-up\"}]")
set(made_up_workflows "")
set(made_up_names alpha quick beta-gamma delta)
foreach(workflow IN LISTS made_up_names)
  string(APPEND made_up_workflows ",\n    {\"name\": \"${workflow}\", \"steps\": ${step}}")
endforeach()
string(SUBSTRING "${made_up_workflows}" 1 -1 made_up_workflows)
file(WRITE "${made_up}/CMakePresets.json"
     "{\n  \"version\": 6,\n"
     "  \"configurePresets\": [{\"name\": \"made-up\", \"binaryDir\": \"build\"}],\n"
     "  \"workflowPresets\": [${made_up_workflows}\n  ]\n}\n")
expect_runs("${made_up}" alpha beta-gamma delta)
# A workflow that fails fails the run, whichever it is.
foreach(failing IN ITEMS alpha delta)
  run_in("${made_up}" "${failing}" result)
  if(result EQUAL 0)
    string(APPEND failed "\n  run_workflows passes where the workflow ${failing} fails")
  endif()
endforeach()

# What .ci/run installs, through require_packages.
string(REPLACE "\\\n" " " joined "${script}")
string(REGEX MATCHALL "\nrequire_packages [^\n]*" requires "${joined}")
set(installed "")
foreach(require IN LISTS requires)
  string(REGEX REPLACE "[ \t\n\\]+" ";" words "${require}")
  list(APPEND installed ${words})
endforeach()
# Each cross preset's compiler and the emulator, as a fresh machine has
# neither.
set(needed "")
foreach(preset IN LISTS configure_presets)
  preset_setting("${SOURCE_DIR}" "${preset}" triplet cacheVariables SAMPLE_CROSS_TRIPLET)
  if(NOT triplet STREQUAL "")
    list(APPEND needed "g++-${triplet}" qemu-user)
  endif()
endforeach()
if(needed STREQUAL "")
  message(FATAL_ERROR "CMakePresets.json names no cross triplet that this script can read")
endif()
# Each package that a test of this tree needs (its label needs-NEED where
# NEED is a package that apt knows), or a test that this tree leaves out
# for a strict tree's or a preset's own, but those that every Debian
# machine has, as essential or required.
require_program(APT_CACHE apt-cache apt)
tests_json("${BUILD_DIR}" json)
string(REGEX MATCHALL "\"needs-[a-z0-9.+-]+\"" needs "${json}")
list(TRANSFORM needs REPLACE "^\"needs-(.*)\"$" "\\1")
list(APPEND needs ${OTHER_TREES_NEEDS})
list(REMOVE_DUPLICATES needs)
# One apt-cache for them all, as each one reads the whole package cache:
# it shows a record for each version of each package that it knows, and
# none for a need that is no package.
execute_process(COMMAND "${APT_CACHE}" show ${needs} OUTPUT_VARIABLE shown ERROR_QUIET)
# Its texts' own list separators and brackets out first, so that only
# the blank lines between records split them.
string(REGEX REPLACE "[];[]" " " shown "${shown}")
string(REGEX REPLACE "\n\n+" ";" records "\n${shown}")
set(known "")
set(always "")
foreach(record IN LISTS records)
  if(record MATCHES "(^|\n)Package: ([^\n]+)")
    set(package "${CMAKE_MATCH_2}")
    list(APPEND known "${package}")
    if(record MATCHES "\n(Essential: yes|Priority: required)(\n|$)")
      list(APPEND always "${package}")
    endif()
  endif()
endforeach()
foreach(need IN LISTS needs)
  if(need IN_LIST known AND NOT need IN_LIST always)
    list(APPEND needed "${need}")
  endif()
endforeach()
list(REMOVE_DUPLICATES needed)
foreach(package IN LISTS needed)
  if(NOT package IN_LIST installed)
    string(APPEND failed "\n  .ci/run does not install ${package}, which a preset or a test needs")
  endif()
endforeach()

# What .ci/run changes beyond its checkout: packages through
# require_packages alone; nothing of the user's, the system's
# configuration or files outside the checkout.
shell_function("${script}" require_packages function_text)
string(REPLACE "${function_text}" "\n" outside "${script}")
string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" outside "${outside}")
foreach(change IN ITEMS "apt_get\\[@\\]\\}\" (install|remove|purge|autoremove)"
                        "apt-get (install|remove|purge|autoremove)" "dpkg (-i|--install|-r|-P)"
                        "git config" "--global" "\\$HOME" "~/" "sudo " "tee +/" "> */(etc|usr|var|opt|home|root)/"
                        "(cp|mv|install|ln|rm)( +-[^ ]+)* +[^ ]* */(etc|usr|var|opt|home|root)/")
  if(outside MATCHES "${change}")
    string(APPEND failed "\n  .ci/run changes what is not its own: ${CMAKE_MATCH_0}")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "CI does not run what it promises:${failed}")
endif()
