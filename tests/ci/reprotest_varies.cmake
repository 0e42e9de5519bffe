# Runs reprotest as the release's check runs it (reprotest_vary.cmake) on
# a made-up build whose output records one thing for each variation that
# reprotest names: each file must differ between the two builds, that is,
# reprotest varies each but the user and group, which the release's check
# says that it leaves out. A variation that reprotest names and the table
# has no record of fails too, so that a newer reprotest is looked at.
#
# cmake -DFACTS=... -DWORK_DIR=... -P reprotest_varies.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
include("${CMAKE_CURRENT_LIST_DIR}/reprotest_vary.cmake")
require_reprotest()

# Each variation, and the shell command whose output records it alone: the
# time in UTC, as the time zone's own record is that of one instant.
set(records
    "time|date -u +%Y-%m-%d"
    "fileordering|ls -U order"
    "umask|umask"
    "build_path|pwd"
    "timezone|date -d @0 +%H%M"
    "locales|printf '%s\\n' \"$LANG:$LC_ALL:$LANGUAGE\""
    "home|printf '%s\\n' \"$HOME\""
    "exec_path|printf '%s\\n' \"$PATH\""
    "kernel|uname -r"
    "num_cpus|nproc"
    "domain_host|hostname && domainname"
    "aslr|grep '\\[stack\\]' /proc/self/maps | cut -d' ' -f1"
    "environment|env | sed 's/=.*//' | grep -v -x -e TZ -e 'LC_.*' -e LANG -e LANGUAGE -e HOME -e PATH -e PWD -e OLDPWD -e SHLVL -e _ | sort")
set(unvaried user_group)

run("reprotest's help" "${WORK_DIR}" "${REPROTEST}" --help)
string(REGEX REPLACE "[ \n]+" " " help "${out}")
if(NOT help MATCHES "equivalent to \"([^\"]*)\"")
  message(FATAL_ERROR "reprotest's help names no variations:\n${out}")
endif()
string(REGEX MATCHALL "[a-z_]+" named "${CMAKE_MATCH_1}")

set(source "${WORK_DIR}/source")
file(MAKE_DIRECTORY "${source}/order")
# Enough names that two orders of them differ, whatever the file system.
foreach(n RANGE 1 20)
  file(TOUCH "${source}/order/f${n}")
endforeach()
set(build "#!/bin/sh\nmkdir -p out\n")
set(recorded "")
foreach(record IN LISTS records)
  string(REGEX MATCH "^([a-z_]+)\\|(.*)$" _ "${record}")
  list(APPEND recorded ${CMAKE_MATCH_1})
  string(APPEND build "{ ${CMAKE_MATCH_2}; } > out/${CMAKE_MATCH_1}\n")
endforeach()
file(WRITE "${source}/build" "${build}")

set(failed "")
foreach(variation IN LISTS named)
  if(NOT variation IN_LIST recorded AND NOT variation IN_LIST unvaried)
    string(APPEND failed "\n  reprotest names ${variation}, of which the build keeps no record")
  endif()
endforeach()

set(store "${WORK_DIR}/store")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=LC_ALL
                        "${REPROTEST}" ${reprotest_vary} --store-dir "${store}"
                        --source-root source "sh build" "out/*"
                WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
foreach(variation IN LISTS recorded)
  set(control "${store}/control/source-root/out/${variation}")
  set(experiment "${store}/experiment-1/source-root/out/${variation}")
  if(NOT EXISTS "${control}" OR NOT EXISTS "${experiment}")
    string(APPEND failed "\n  the builds left no record of ${variation}")
    continue()
  endif()
  file(READ "${control}" control_text)
  file(READ "${experiment}" experiment_text)
  if(control_text STREQUAL experiment_text)
    string(APPEND failed "\n  ${variation} is the same both times: ${control_text}")
  endif()
endforeach()
if(failed)
  string(REGEX REPLACE "^(.*\n)?(.{0,4000})$" "\\2" output "${output}")
  message(FATAL_ERROR "reprotest ${reprotest_vary} does not vary what the release's check "
          "says (${result}):${failed}\n${output}")
endif()
