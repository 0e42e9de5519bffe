# Builds, once for a run of the register, the tree as it stands without any
# entry, as the clone of each entry of the file ENTRIES (one path a line)
# would be built without it (break_entry.cmake): a strict test tree on the
# probe answers of the file PROBE_ANSWERS, built as each entry's Build:
# line builds it, or whole where it has none, in a folder for each such
# line. There it runs at once, in one run of CTest, every check that the
# entries of that line name: a check that needs more than what the line
# builds then fails without the entry too, rather than fail with it for
# want of what it needs. What each build and each check showed is
# recorded in the file RECORD, by Build: line and name, which each of
# those entries reads in place of a tree of its own without it.
#
# cmake -DFACTS=... -DENTRIES=... -DWORK_DIR=... -DRECORD=... [-DPROBE_ANSWERS=...]
#       -P break_without_entries.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/break_register.cmake")
require(ENTRIES WORK_DIR RECORD)
# A record that an earlier run left must not stand for this run's tree.
file(REMOVE "${RECORD}")

# The Build: lines of the entries, each as the words of `cmake --build`
# and the key of its record (break_targets_key()), and the Fails: regexes
# of the entries of each that name checks.
file(STRINGS "${ENTRIES}" entries)
# The whole tree always, whose checks are all that an entry may name.
break_targets_key("" whole)
set(keys ${whole})
set(words_${whole} "")
set(regexes_${whole} "")
foreach(entry IN LISTS entries)
  break_entry_read("${entry}")
  break_header_field(Fails fails)
  break_header_field(Build build_targets)
  set(words "")
  if(NOT build_targets STREQUAL "")
    separate_arguments(words UNIX_COMMAND "--target ${build_targets}")
  endif()
  break_targets_key("${words}" key)
  if(NOT key IN_LIST keys)
    list(APPEND keys ${key})
    set(words_${key} "${words}")
    set(regexes_${key} "")
  endif()
  if(NOT fails STREQUAL "" AND NOT fails STREQUAL "build")
    list(APPEND regexes_${key} "${fails}")
  endif()
endforeach()

tree_as_it_stands(commit)
run("reading the tree of ${commit}" "${SOURCE_DIR}" "${GIT}" rev-parse "${commit}^{tree}")
string(STRIP "${out}" tree)
set(source "${WORK_DIR}/src")
clone_tree(${commit} "${source}")
set(REQUIRE_ALL ON)
break_clone_words("${WORK_DIR}" start launcher)
set(answers "")
if(NOT "${PROBE_ANSWERS}" STREQUAL "")
  set(answers -C "${PROBE_ANSWERS}")
endif()
inner_configure(command)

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

set(text "set(without_tree [=[${tree}]=])\n")
foreach(key IN LISTS keys)
  set(build "${WORK_DIR}/${key}")
  run("configuring the tree without the entries" "${WORK_DIR}" ${start} ${command} ${answers}
      -S "${source}" -B "${build}" -DSAMPLE_BUILD_TESTS=ON ${launcher})
  execute_process(COMMAND ${start} "${CMAKE_COMMAND}" --build "${build}" --parallel ${build_jobs}
                          ${words_${key}}
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # Only a build that failed shows what it printed.
  if(result EQUAL 0)
    set(output "")
  endif()
  string(APPEND text "set(without_${key}_result [=[${result}]=])\n"
         "set(without_${key}_output [=====[${output}]=====])\n")
  # Every check that an entry of this line names, matched as the entry
  # matches them, run at once where the tree built.
  set(listed "")
  set(run "")
  set(failed "")
  set(output "")
  set(needs_root "")
  set(unbuilt "")
  if(result EQUAL 0)
    break_checks_listed("${build}" listed listed_numbers)
    # What the line leaves unbuilt: a test program's cases, which CTest
    # lists as its one NAME_NOT_BUILT, or a test whose command is missing.
    tests_json("${build}" json)
    json_items("${json}" test tests)
    math(EXPR last "${test} - 1")
    foreach(index RANGE 0 ${last})
      string(JSON check GET "${test_${index}}" name)
      string(REGEX REPLACE " .*" "" check "${check}")
      string(JSON program ERROR_VARIABLE no_command GET "${test_${index}}" command)
      if(NOT no_command STREQUAL "NOTFOUND" OR check MATCHES "_NOT_BUILT$")
        list(APPEND unbuilt "${check}")
      endif()
    endforeach()
  endif()
  if(result EQUAL 0 AND regexes_${key})
    set(numbers "")
    foreach(check number IN ZIP_LISTS listed listed_numbers)
      foreach(regex IN LISTS regexes_${key})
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
  string(APPEND text "set(without_${key}_checks [=[${listed}]=])\n"
         "set(without_${key}_run [=[${run}]=])\n"
         "set(without_${key}_failed [=[${failed}]=])\n"
         "set(without_${key}_needs_root [=[${needs_root}]=])\n"
         "set(without_${key}_unbuilt [=[${unbuilt}]=])\n"
         "set(without_${key}_run_output [=====[${output}]=====])\n")
endforeach()
file(WRITE "${RECORD}.new" "${text}")
file(RENAME "${RECORD}.new" "${RECORD}")
file(REMOVE_RECURSE "${WORK_DIR}")
