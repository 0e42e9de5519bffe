# Configures a copy of the source tree, not built, in which two checks
# registered SAME_IN_EVERY_TREE start to read what differs between kinds of
# tree: the man page's check, which is of prose, the processor, and the
# CONTRIBUTING run, through the reader's script that it includes, the
# emulator. Configure must stop, naming each check and what it reads, and
# say what to do, as it would in a tree of any kind.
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

execute_process(COMMAND ${configure} -S "${source}" -B "${WORK_DIR}/build"
                -DSAMPLE_BUILD_TESTS=ON WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# CMake folds the lines of its messages.
string(REGEX REPLACE "[ \n]+" " " folded "${output}")
set(failed "")
if(result EQUAL 0)
  string(APPEND failed "\n  configure went through")
endif()
foreach(said IN ITEMS
        "ManPage\\.FormatsCleanlyAndNamesTheSettings \\(tests/documents/CMakeLists\\.txt\\) reads ${processor}( |$)"
        "Documents\\.CONTRIBUTINGRunsAsItStands \\(tests/documents/CMakeLists\\.txt\\) reads ${emulator}( |$)"
        "drop SAME_IN_EVERY_TREE from its registration")
  if(NOT folded MATCHES "${said}")
    string(APPEND failed "\n  configure did not say \"${said}\"")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "A SAME_IN_EVERY_TREE check that reads what differs between kinds of tree "
                      "is not refused:${failed}\n${output}")
endif()
