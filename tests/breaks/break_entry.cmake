# Runs one entry of the break register, ENTRY, a file tests/breaks/NAME.break,
# whose form CONTRIBUTING.md gives (The break register), in a clone of the
# tree as it stands, configured as a test tree under SAMPLE_REQUIRE_ALL.
# Without the entry, the clone must build and every check that it names
# pass, or a failure with it would show nothing: one that already fails (or
# skips) is said to, and the entry fails. Then its changes go onto the
# clone, which is built again, and every check that it names must fail, or
# with `Fails: build` the build must fail with its diagnostic. A build that
# fails otherwise does not count, as an unrelated compile error would hide
# whether the checks see the break.
#
# An entry without Processor: or Preset: reads what the tree without it
# shows from the file BASELINE, where the run without any entry
# (break_without_entries.cmake) built the tree as each Build: line builds
# it and ran there the checks of every such entry of that line, as its
# broken tree is then built: a check that needs more than those targets
# fails without the entry too, and one that they leave out unbuilt is said
# to be. For the
# others, what the tree without the entry shows is the same for every
# entry that names the same checks and builds and configures its clone
# alike, so the first of them in a run of the register records it in the
# folder RECORDS, and the others of that run read the record, once it is
# made.
#
# cmake -DFACTS=... -DENTRY=... -DWORK_DIR=... -DRECORDS=... [-DPROBE_ANSWERS=...]
#       [-DBASELINE=...] -P break_entry.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/break_register.cmake")
require(ENTRY WORK_DIR RECORDS)
get_filename_component(name "${ENTRY}" NAME)

break_entry_read("${ENTRY}")
break_header_field(Fails fails)
if(fails STREQUAL "")
  message(FATAL_ERROR "${name} has no line \"Fails: REGEX\" before its changes")
endif()
if(fails STREQUAL "build")
  break_header_field(Diagnostic diagnostic)
  if(diagnostic STREQUAL "")
    message(FATAL_ERROR "${name} says \"Fails: build\" without a line \"Diagnostic: REGEX\"")
  endif()
endif()
break_header_field(Build build_targets)
set(targets "")
if(NOT build_targets STREQUAL "")
  separate_arguments(targets UNIX_COMMAND "--target ${build_targets}")
endif()
break_header_field(Processor processor)
break_header_field(Preset preset)
# What the preset's tree needs that is missing here skips, before any clone.
if(NOT preset STREQUAL "")
  require_preset_tools("${SOURCE_DIR}" "${preset}")
elseif(NOT processor STREQUAL "")
  require_preset_tools("${SOURCE_DIR}" "test-${processor}")
endif()

tree_as_it_stands(commit)
set(source "${WORK_DIR}/src")
set(build "${WORK_DIR}/build")
clone_tree(${commit} "${source}")
break_entry_apply("${ENTRY}" "${source}" FALSE problems)
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${name} no longer applies to the tree as it stands:${problems}")
endif()
# Strict whatever the tree that runs the register, so that a check cannot
# pass by skipping.
set(REQUIRE_ALL ON)
break_clone_words("${WORK_DIR}" start launcher)
if(NOT preset STREQUAL "")
  # In the preset's own folder of the clone, where its tree is that
  # preset's.
  preset_folder("${source}" "${preset}" build)
  if(build STREQUAL "")
    message(FATAL_ERROR "${name}: there is no preset ${preset} with a binaryDir")
  endif()
endif()

# configure_clone(what answers [word...]): configures the clone as the
# entry asks, with the words given: through its preset, for its processor,
# or as the tree that runs the register is, then with the probe answers of
# the file answers, where it is not empty.
function(configure_clone what answers)
  if(NOT preset STREQUAL "")
    run("configuring ${what} through ${preset}" "${source}" ${start} "${CMAKE_COMMAND}"
        --preset "${preset}" -DSAMPLE_REQUIRE_ALL=ON ${launcher} ${ARGN})
  elseif(processor STREQUAL "")
    set(words "")
    if(NOT answers STREQUAL "")
      set(words -C "${answers}")
    endif()
    inner_configure(command)
    run("configuring ${what}" "${WORK_DIR}" ${start} ${command} ${words} -S "${source}"
        -B "${build}" -DSAMPLE_BUILD_TESTS=ON ${launcher} ${ARGN})
  else()
    run("configuring ${what} for ${processor}" "${source}" ${start} "${CMAKE_COMMAND}"
        --preset "test-${processor}" -B "${build}" -DSAMPLE_REQUIRE_ALL=ON ${launcher} ${ARGN})
  endif()
endfunction()

# build_clone(): builds what the entry needs in the clone, leaving the
# status in `result` and what it printed in `output`.
macro(build_clone)
  execute_process(COMMAND ${start} "${CMAKE_COMMAND}" --build "${build}" --parallel 2 ${targets}
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
endmacro()

# run_named(): runs the checks of the clone that the entry names, and
# leaves their names in `named`, those that failed or skipped in `failed`,
# and what CTest printed in `output`.
macro(run_named)
  break_checks_listed("${build}" listed listed_numbers)
  set(named "")
  set(numbers "")
  foreach(check number IN ZIP_LISTS listed listed_numbers)
    if(check MATCHES "${fails}")
      list(APPEND named "${check}")
      list(APPEND numbers "${number}")
    endif()
  endforeach()
  if(NOT named)
    message(FATAL_ERROR "${name}: \"Fails: ${fails}\" names no check of the tree")
  endif()
  # A strict run of a check that needs root, as its registration says,
  # fails for any other user, whatever the entry does.
  root_user(root)
  if(NOT root)
    run("listing the checks that need root" "${build}" "${CMAKE_CTEST_COMMAND}" -N
        -L "^needs-root$")
    foreach(check IN LISTS named)
      string(REPLACE "." "\\." check_pattern "${check}")
      if(out MATCHES "Test +#[0-9]+: ${check_pattern}( |\n)")
        message(FATAL_ERROR "${name}: ${check} needs root, its registration says, and this "
                            "user is not root, as the register's user must be for this entry")
      endif()
    endforeach()
  endif()
  # Through the preset's test preset where it has one, which gives the
  # tests its environment, as its workflow does.
  set(through "")
  if(NOT preset STREQUAL "")
    preset_names("${source}" testPresets test_presets)
    preset_names("${source}" configurePresets configure_presets)
    if(preset IN_LIST test_presets AND preset IN_LIST configure_presets)
      set(through TEST_PRESET "${source}" "${preset}")
    endif()
  endif()
  break_checks_run("${build}" "${numbers}" 2 failed output ${through} START ${start})
endmacro()

# Without the entry, unless an entry like this one has recorded what that
# tree shows in this run: its record is named for the tree, how the clone
# is configured and built, the checks named, and the run, so that a later
# run finds the machine as it is then. The run is the process that started
# this script, CTest's for the register, with the time when it started,
# which tells it from an earlier process of the same number. The tree is
# the one that runs the register, so its probe answers hold.
run("reading the tree of ${commit}" "${SOURCE_DIR}" "${GIT}" rev-parse "${commit}^{tree}")
string(STRIP "${out}" tree)
file(READ "/proc/self/stat" stat)
string(REGEX REPLACE "^.*\\) " "" stat "${stat}")
string(REPLACE " " ";" stat "${stat}")
list(GET stat 1 parent)
file(READ "/proc/${parent}/stat" stat)
string(REGEX REPLACE "^.*\\) " "" stat "${stat}")
string(REPLACE " " ";" stat "${stat}")
list(GET stat 19 started)
string(CONCAT identity "${parent} ${started}\n${tree}\n${preset}\n${processor}\n${targets}\n"
       "${fails}\n${PROBE_ANSWERS}")
string(SHA256 key "${identity}")
set(record "${RECORDS}/${key}.cmake")

# record_without(source build): configures and builds the clone without
# the entry, in source and build, runs the checks named there and records
# what they showed.
function(record_without source build)
  configure_clone("the tree without the entry" "${PROBE_ANSWERS}")
  build_clone()
  set(named "")
  set(failed "")
  if(result EQUAL 0 AND NOT fails STREQUAL "build")
    run_named()
  endif()
  file(WRITE "${record}.new" "set(without_result [=[${result}]=])\n"
       "set(without_named [=[${named}]=])\nset(without_failed [=[${failed}]=])\n"
       "set(without_output [=====[${output}]=====])\n")
  file(RENAME "${record}.new" "${record}")
endfunction()

# without_verdict(): reads the record, and stops where the tree without
# the entry does not build, or a check named fails or skips there.
macro(without_verdict)
  include("${record}")
  if(NOT without_result EQUAL 0)
    if(fails STREQUAL "build")
      message(FATAL_ERROR "${name}: the build already fails without the entry, so its failure "
                          "cannot show the break:\n${without_output}")
    endif()
    message(FATAL_ERROR "${name}: the tree does not build without the entry, so no check can "
                        "pass there:\n${without_output}")
  endif()
  if(NOT fails STREQUAL "build")
    set(already "")
    foreach(check IN LISTS without_named)
      if(check IN_LIST without_failed)
        string(APPEND already "\n  ${check} already fails without the entry")
      endif()
    endforeach()
    if(NOT already STREQUAL "")
      message(FATAL_ERROR "${name} holds nothing, as checks that it names fail on the tree "
                          "without it, where they must pass:${already}\n${without_output}")
    endif()
  endif()
endmacro()

# from_baseline(): where the run without entries (break_without_entries.cmake)
# recorded in the file BASELINE the tree built as this entry's Build: line
# builds it, and its run of the checks that the entries of that line name,
# what this entry's checks showed there, in the record that
# record_without() would write.
macro(from_baseline)
  include("${BASELINE}")
  if(NOT without_tree STREQUAL tree)
    message(FATAL_ERROR "${name}: the tree is no longer the one that the run without the "
                        "entries built, ${without_tree}")
  endif()
  break_targets_key("${targets}" built)
  if(NOT DEFINED without_${built}_result)
    message(FATAL_ERROR "${name}: the run without the entries did not build \"${targets}\"")
  endif()
  set(result "${without_${built}_result}")
  set(output "${without_${built}_output}")
  set(named "")
  set(failed "")
  if(result EQUAL 0 AND NOT fails STREQUAL "build")
    foreach(check IN LISTS without_${built}_checks)
      if(check MATCHES "${fails}")
        list(APPEND named "${check}")
      endif()
    endforeach()
    # What the whole tree lists that this entry names, but the tree built
    # as its Build: line builds it cannot run.
    break_targets_key("" whole)
    set(unbuilt "")
    foreach(check IN LISTS without_${whole}_checks)
      if(check MATCHES "${fails}" AND (NOT check IN_LIST named
                                       OR check IN_LIST without_${built}_unbuilt))
        list(APPEND unbuilt "${check}")
      endif()
    endforeach()
    if(unbuilt)
      list(JOIN unbuilt "\n  " unbuilt)
      message(FATAL_ERROR "${name}: checks that it names are not built: its Build: line leaves "
                          "out what they need:\n  ${unbuilt}")
    endif()
    if(NOT named)
      message(FATAL_ERROR "${name}: \"Fails: ${fails}\" names no check of the tree")
    endif()
    root_user(root)
    foreach(check IN LISTS named)
      if(NOT check IN_LIST without_${built}_run)
        message(FATAL_ERROR "${name}: the run without the entries did not run ${check}")
      endif()
      if(NOT root AND check IN_LIST without_${built}_needs_root)
        message(FATAL_ERROR "${name}: ${check} needs root, its registration says, and this "
                            "user is not root, as the register's user must be for this entry")
      endif()
      if(check IN_LIST without_${built}_failed)
        list(APPEND failed "${check}")
      endif()
    endforeach()
    set(output "${without_${built}_run_output}")
  endif()
  set(record "${WORK_DIR}/without.cmake")
  file(WRITE "${record}" "set(without_result [=[${result}]=])\n"
       "set(without_named [=[${named}]=])\nset(without_failed [=[${failed}]=])\n"
       "set(without_output [=====[${output}]=====])\n")
endmacro()

set(built_without FALSE)
set(busy 0)
# An entry run alone, without the run of none (ctest -FS without_entries),
# or after the tree changed since that run, records its own, as an entry
# with Processor: or Preset: does.
set(read_baseline FALSE)
if(NOT "${BASELINE}" STREQUAL "" AND EXISTS "${BASELINE}" AND preset STREQUAL ""
   AND processor STREQUAL "")
  include("${BASELINE}")
  if(without_tree STREQUAL tree)
    set(read_baseline TRUE)
  endif()
endif()
if(read_baseline)
  from_baseline()
  without_verdict()
else()
  # An entry that finds the record being made goes on with its broken tree
  # meanwhile, and reads the record at the end.
  file(MAKE_DIRECTORY "${RECORDS}")
  file(LOCK "${record}.lock" GUARD PROCESS TIMEOUT 0 RESULT_VARIABLE busy)
  if(busy STREQUAL "0")
    if(NOT EXISTS "${record}")
      record_without("${source}" "${build}")
      set(built_without TRUE)
    endif()
    file(LOCK "${record}.lock" RELEASE)
    without_verdict()
  endif()
endif()

# With the entry. The entry's changes no longer apply to the tree that they
# made, which the clone's own check of the register, run within a check
# that runs the whole suite, would take for a stale entry, so it goes too.
# Where the tree without it was built here, the broken tree is that tree
# again, which builds only what the entry changes, configured again on the
# answers that it has; but where the entry changes a probe, whose cached
# answer would stand for the probe as it was (break_entry_changes_probes()),
# or where the tree was not built here, it is configured and built from
# nothing.
break_entry_apply("${ENTRY}" "${source}" TRUE problems)
file(REMOVE "${source}/tests/breaks/${name}")
# An entry may move the preset's own folder, whose tree is then the broken
# one's.
if(NOT preset STREQUAL "")
  preset_folder("${source}" "${preset}" build)
endif()
break_entry_changes_probes(changes_probes)
if(built_without AND NOT changes_probes)
  configure_clone("the broken tree" "")
else()
  file(REMOVE_RECURSE "${build}")
  if(changes_probes)
    configure_clone("the broken tree" "")
  else()
    configure_clone("the broken tree" "${PROBE_ANSWERS}")
  endif()
endif()
build_clone()

if(NOT busy STREQUAL "0")
  file(LOCK "${record}.lock" GUARD PROCESS)
  # The entry that was making the record stopped first: this one makes it
  # in a clone of its own.
  if(NOT EXISTS "${record}")
    set(without "${WORK_DIR}/without")
    clone_tree(${commit} "${without}")
    string(REPLACE "${source}/" "${without}/" without_build "${build}")
    if(without_build STREQUAL build)
      set(without_build "${WORK_DIR}/without-build")
    endif()
    record_without("${without}" "${without_build}")
  endif()
  file(LOCK "${record}.lock" RELEASE)
  without_verdict()
endif()

if(fails STREQUAL "build")
  if(result EQUAL 0)
    message(FATAL_ERROR "${name} went unnoticed: the broken tree builds.")
  endif()
  if(NOT output MATCHES "${diagnostic}")
    message(FATAL_ERROR "${name}: the broken tree fails to build, but not with a diagnostic "
                        "that matches ${diagnostic}:\n${output}")
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}")
  return()
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${name}: the broken tree does not build, so no check can show the "
                      "break:\n${output}")
endif()

run_named()
set(unnoticed "")
foreach(check IN LISTS named)
  if(NOT check IN_LIST failed)
    list(APPEND unnoticed "${check}")
  endif()
endforeach()
if(unnoticed)
  list(JOIN unnoticed "\n  " unnoticed)
  message(FATAL_ERROR "${name} went unnoticed by checks that it names, which passed:\n"
                      "  ${unnoticed}\n${output}")
endif()
