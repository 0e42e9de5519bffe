# Builds, once for a run of the register, the tree as it stands without any
# entry, as the clone of each entry of the file ENTRIES (one path a line)
# would be built without it (break_entry.cmake): a strict test tree on the
# probe answers of the file PROBE_ANSWERS. It builds the whole tree, then
# the Build: targets of each entry, and runs at once, in one run of CTest,
# every check that an entry names. What each build and each check showed
# is recorded in the file RECORD, by name, which each of those entries
# reads in place of a tree of its own without it.
#
# cmake -DFACTS=... -DENTRIES=... -DWORK_DIR=... -DRECORD=... [-DPROBE_ANSWERS=...]
#       -P break_without_entries.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/break_register.cmake")
require(ENTRIES WORK_DIR RECORD)
# A record that an earlier run left must not stand for this run's tree.
file(REMOVE "${RECORD}")

# The Fails: regex of each entry that names checks, and the distinct
# Build: lines of them all, as the words of `cmake --build`.
file(STRINGS "${ENTRIES}" entries)
set(regexes "")
set(target_sets "")
foreach(entry IN LISTS entries)
  break_entry_read("${entry}")
  break_header_field(Fails fails)
  break_header_field(Build build_targets)
  if(NOT fails STREQUAL "" AND NOT fails STREQUAL "build")
    list(APPEND regexes "${fails}")
  endif()
  if(NOT build_targets STREQUAL "")
    separate_arguments(targets UNIX_COMMAND "--target ${build_targets}")
    list(JOIN targets " " targets)
    list(APPEND target_sets "${targets}")
  endif()
endforeach()
list(REMOVE_DUPLICATES target_sets)

tree_as_it_stands(commit)
run("reading the tree of ${commit}" "${SOURCE_DIR}" "${GIT}" rev-parse "${commit}^{tree}")
string(STRIP "${out}" tree)
set(source "${WORK_DIR}/src")
set(build "${WORK_DIR}/build")
clone_tree(${commit} "${source}")
set(REQUIRE_ALL ON)
break_clone_words("${WORK_DIR}" start launcher)
set(answers "")
if(NOT "${PROBE_ANSWERS}" STREQUAL "")
  set(answers -C "${PROBE_ANSWERS}")
endif()
inner_configure(command)
run("configuring the tree without the entries" "${WORK_DIR}" ${start} ${command} ${answers}
    -S "${source}" -B "${build}" -DSAMPLE_BUILD_TESTS=ON ${launcher})

# As many jobs as the run of the register was given, or else as the cores.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
set(build_jobs ${cores})
if(NOT "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" STREQUAL "")
  set(build_jobs "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
endif()
set(test_jobs ${cores})
if(NOT "$ENV{CTEST_PARALLEL_LEVEL}" STREQUAL "")
  set(test_jobs "$ENV{CTEST_PARALLEL_LEVEL}")
endif()

# The whole tree first, which an entry without Build: builds, then each
# Build: line alone, which may name a target that the whole tree leaves
# out, or one that fails to build.
set(text "set(without_tree [=[${tree}]=])\n")
set(whole_result "")
foreach(targets IN ITEMS "" ${target_sets})
  separate_arguments(words UNIX_COMMAND "${targets}")
  execute_process(COMMAND ${start} "${CMAKE_COMMAND}" --build "${build}" --parallel ${build_jobs}
                          ${words}
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(whole_result STREQUAL "")
    set(whole_result "${result}")
  endif()
  # Only a build that failed shows what it printed.
  if(result EQUAL 0)
    set(output "")
  endif()
  break_targets_key("${words}" key)
  string(APPEND text "set(without_${key}_result [=[${result}]=])\n"
         "set(without_${key}_output [=====[${output}]=====])\n")
endforeach()

# Every check that an entry names, matched as the entry matches them, run
# at once where the whole tree built.
set(listed "")
set(run "")
set(failed "")
set(output "")
set(needs_root "")
if(whole_result EQUAL 0)
  break_checks_listed("${build}" listed listed_numbers)
  set(numbers "")
  foreach(check number IN ZIP_LISTS listed listed_numbers)
    foreach(regex IN LISTS regexes)
      if(check MATCHES "${regex}")
        list(APPEND run "${check}")
        list(APPEND numbers "${number}")
        break()
      endif()
    endforeach()
  endforeach()
  run("listing the checks that need root" "${build}" "${CMAKE_CTEST_COMMAND}" -N
      -L "^needs-root$")
  string(REGEX MATCHALL "Test +#[0-9]+: [^ \n]+" needs_root "${out}")
  list(TRANSFORM needs_root REPLACE "^Test +#[0-9]+: " "")
  if(numbers)
    break_checks_run("${build}" "${numbers}" ${test_jobs} failed output START ${start})
  endif()
endif()
string(APPEND text "set(without_checks [=[${listed}]=])\nset(without_run [=[${run}]=])\n"
       "set(without_failed [=[${failed}]=])\nset(without_needs_root [=[${needs_root}]=])\n"
       "set(without_run_output [=====[${output}]=====])\n")
file(WRITE "${RECORD}.new" "${text}")
file(RENAME "${RECORD}.new" "${RECORD}")
file(REMOVE_RECURSE "${WORK_DIR}")
