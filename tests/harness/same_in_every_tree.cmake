# Configures a copy of the source tree, not built, in which two checks
# registered SAME_IN_EVERY_TREE start to read what differs between kinds of
# tree: the man page's check, which is of prose, the processor, and the
# CONTRIBUTING run, through the reader's script that it includes, the
# emulator. Configure must stop, naming each check and what it reads, and
# say what to do, in a tree that registers those checks, native, and in
# one that leaves them out: cross-built (a made-up one, of this machine's
# processor, whose emulator is env).
#
# cmake -DFACTS=... -DWORK_DIR=... -P same_in_every_tree.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)
inner_configure(configure)

set(source "${WORK_DIR}/src")
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*" "${SOURCE_DIR}/.*")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(build.*|\\.git)$")
    file(COPY "${SOURCE_DIR}/${entry}" DESTINATION "${source}")
  endif()
endforeach()
# The facts by their names, which this script spells so that its own
# registration does not take them for its reads.
string(TOUPPER "processor" processor)
string(TOUPPER "emulator" emulator)
file(APPEND "${source}/tests/documents/man_page.cmake"
     "message(STATUS \"On \${${processor}}\")\n")
file(APPEND "${source}/tests/documents/cram.cmake"
     "message(STATUS \"Through \${${emulator}}\")\n")

# This machine's processor, as CMake takes it on Linux (uname -m).
cmake_host_system_information(RESULT machine QUERY OS_PLATFORM)
set(native_options "")
set(cross_options -DCMAKE_SYSTEM_NAME=Linux "-DCMAKE_SYSTEM_PROCESSOR=${machine}"
                  -DCMAKE_CROSSCOMPILING_EMULATOR=env)
set(failed "")
foreach(kind IN ITEMS native cross)
  execute_process(COMMAND ${configure} -S "${source}" -B "${WORK_DIR}/${kind}"
                  -DSAMPLE_BUILD_TESTS=ON ${${kind}_options} WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake folds the lines of its messages.
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(result EQUAL 0)
    string(APPEND failed "\n  the configure of a ${kind} tree went through")
  endif()
  foreach(said IN ITEMS
          "ManPage\\.FormatsCleanlyAndNamesTheSettings \\(tests/documents/CMakeLists\\.txt\\) reads ${processor}( |$)"
          "Documents\\.CONTRIBUTINGRunsAsItStands \\(tests/documents/CMakeLists\\.txt\\) reads ${emulator}( |$)"
          "drop SAME_IN_EVERY_TREE from its registration")
    if(NOT folded MATCHES "${said}")
      string(APPEND failed "\n  the configure of a ${kind} tree did not say \"${said}\":\n${output}")
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "A SAME_IN_EVERY_TREE check that reads what differs between kinds of tree "
                      "is not refused:${failed}")
endif()
