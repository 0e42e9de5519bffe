# Builds sample from two copies of the sources, at paths of different
# lengths and each with its own build tree, and expects identical binaries.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DBUILD_TYPE=... -DSTATIC=ON|OFF
#       -DGENERATOR=... -DCXX_COMPILER=... -DTOOLCHAIN_FILE=... -DREQUIRE_ALL=...
#       -DEXPECTED_FALLBACKS=... -P reproducible_build.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(SOURCE_DIR WORK_DIR BUILD_TYPE STATIC)
inner_tree_options(tree_options)

file(REMOVE_RECURSE "${WORK_DIR}")
# The program's build needs the files at the top of the tree and its
# modules.
file(GLOB sources LIST_DIRECTORIES false "${SOURCE_DIR}/*")

set(binaries "")
foreach(tree IN ITEMS "a" "second/much-longer-tree-name")
  set(source "${WORK_DIR}/${tree}/src")
  set(build "${WORK_DIR}/${tree}-build")
  file(COPY ${sources} "${SOURCE_DIR}/cmake" DESTINATION "${source}")
  run("configure of ${tree}" "${WORK_DIR}"
      "${CMAKE_COMMAND}" -S "${source}" -B "${build}" ${tree_options}
      "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" "-DSAMPLE_STATIC=${STATIC}")
  run("build of ${tree}" "${WORK_DIR}" "${CMAKE_COMMAND}" --build "${build}" --target sample)
  list(APPEND binaries "${build}/sample")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files ${binaries}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  list(JOIN binaries " and " binaries)
  message(FATAL_ERROR "the two builds differ: ${binaries}")
endif()
