# Builds sample from two copies of the sources, at paths of different
# lengths, each with its own build tree and under its own clock, and
# expects identical binaries. The clocks are two SOURCE_DATE_EPOCH values
# far apart, from which GCC and clang take __DATE__ and __TIME__, so that
# a time compiled in shows as a difference even where -Werror=date-time
# does not stop it.
#
# cmake -DFACTS=... -DWORK_DIR=... -DTREE_BUILD_TYPE=... -P reproducible_build.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR TREE_BUILD_TYPE)
inner_configure(configure)

# The program's build needs the files at the top of the tree, its modules
# and the packaging's templates.
file(GLOB sources LIST_DIRECTORIES false "${SOURCE_DIR}/*")

set(binaries "")
foreach(tree_and_clock IN ITEMS "a=1000000000" "second/much-longer-tree-name=1900000000")
  string(REPLACE "=" ";" tree_and_clock "${tree_and_clock}")
  list(GET tree_and_clock 0 tree)
  list(GET tree_and_clock 1 clock)
  set(source "${WORK_DIR}/${tree}/src")
  set(build "${WORK_DIR}/${tree}-build")
  file(COPY ${sources} "${SOURCE_DIR}/cmake" "${SOURCE_DIR}/packaging" DESTINATION "${source}")
  run("configure of ${tree}" "${WORK_DIR}"
      ${configure} -S "${source}" -B "${build}"
      "-DCMAKE_BUILD_TYPE=${TREE_BUILD_TYPE}")
  run("build of ${tree}" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${clock}"
      "${CMAKE_COMMAND}" --build "${build}" --target sample)
  list(APPEND binaries "${build}/sample")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files ${binaries}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  list(JOIN binaries " and " binaries)
  message(FATAL_ERROR "the two builds differ: ${binaries}")
endif()
