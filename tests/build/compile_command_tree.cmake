# Reads the compile commands of a tree like this one, configured with the
# build type TREE_BUILD_TYPE or with TREE_SETTINGS, facts of this tree as
# NAME=VALUE,..., or both, and expects of them what compile_command.cmake
# expects of this tree's, for that build type and those facts; and that
# none of the compiler and linker flags in the caller's environment reach
# it.
#
# cmake -DFACTS=... [-DTREE_BUILD_TYPE=...] [-DTREE_SETTINGS=...] -DWORK_DIR=...
#       -P compile_command_tree.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
if(NOT DEFINED TREE_BUILD_TYPE)
  set(TREE_BUILD_TYPE "${BUILD_TYPE}")
endif()
string(REPLACE "," ";" settings "${TREE_SETTINGS}")
set(tree_facts_set "")
foreach(setting IN LISTS settings)
  set(fact "")
  if(setting MATCHES "^([A-Z_]+)=(.*)$")
    set(fact "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
  endif()
  if(fact STREQUAL "" OR NOT DEFINED "${fact}")
    message(FATAL_ERROR "TREE_SETTINGS names no fact of this tree in \"${setting}\"")
  endif()
  set(${fact} "${value}")
  list(APPEND tree_facts_set ${fact})
endforeach()
inner_configure(configure)
# The commands are recorded at configure; nothing need be built. The
# caller's shell holds a packager's flags, which the tree must not take.
foreach(variable IN ITEMS CFLAGS CXXFLAGS CPPFLAGS)
  set(ENV{${variable}} "-D_FORTIFY_SOURCE=2 -DSAMPLE_CALLERS_${variable}")
endforeach()
set(ENV{LDFLAGS} "-L/sample-callers-ldflags")
run("configure with CMAKE_BUILD_TYPE=${TREE_BUILD_TYPE} ${TREE_SETTINGS}" "${WORK_DIR}"
    ${configure} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" "-DCMAKE_BUILD_TYPE=${TREE_BUILD_TYPE}"
    "-DSAMPLE_SANITIZE=${SANITIZE}")
set(BUILD_TYPE "${TREE_BUILD_TYPE}")
set(BUILD_DIR "${WORK_DIR}/build")
set(COMPILE_COMMANDS "${BUILD_DIR}/compile_commands.json")
foreach(file IN ITEMS CMakeCache.txt compile_commands.json)
  file(READ "${BUILD_DIR}/${file}" text)
  if(text MATCHES "SAMPLE_CALLERS_[A-Z]+|sample-callers-ldflags")
    message(FATAL_ERROR "The caller's ${CMAKE_MATCH_0} reached the tree like this one, in its "
                        "${file}")
  endif()
endforeach()

# The facts of the tree like this one, with which compile_command.cmake
# reads it.
set(tree_facts "include([==[${FACTS}]==])\n")
foreach(fact IN ITEMS BUILD_TYPE BUILD_DIR COMPILE_COMMANDS ${tree_facts_set})
  string(APPEND tree_facts "set(${fact} [==[${${fact}}]==])\n")
endforeach()
file(WRITE "${WORK_DIR}/facts.cmake" "${tree_facts}")
run("the checks of the compile commands of ${BUILD_DIR}" "${WORK_DIR}" "${CMAKE_COMMAND}"
    "-DFACTS=${WORK_DIR}/facts.cmake" -P "${CMAKE_CURRENT_LIST_DIR}/compile_command.cmake")
