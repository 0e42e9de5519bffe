# Builds sample from two copies of the sources, at paths of different
# lengths and each with its own build tree, and expects identical binaries.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX_COMPILER=...
#       -DBUILD_TYPE=... -DSTATIC=ON|OFF -P reproducible_build.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(SOURCE_DIR WORK_DIR GENERATOR CXX_COMPILER BUILD_TYPE STATIC)

file(REMOVE_RECURSE "${WORK_DIR}")
# The program's build needs only the files at the top of the tree.
file(GLOB sources LIST_DIRECTORIES false "${SOURCE_DIR}/*")

set(binaries "")
foreach(tree IN ITEMS "a" "second/much-longer-tree-name")
  set(source "${WORK_DIR}/${tree}/src")
  set(build "${WORK_DIR}/${tree}-build")
  file(COPY ${sources} DESTINATION "${source}")
  run("configure of ${tree}" "${WORK_DIR}"
      "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}"
      "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
      "-DSAMPLE_STATIC=${STATIC}")
  run("build of ${tree}" "${WORK_DIR}" "${CMAKE_COMMAND}" --build "${build}" --target sample)
  list(APPEND binaries "${build}/sample")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files ${binaries}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  list(JOIN binaries " and " binaries)
  message(FATAL_ERROR "the two builds differ: ${binaries}")
endif()
