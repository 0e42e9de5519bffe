# Configures the project with SAMPLE_PACK_RELOCATIONS=OFF, like the tree
# that runs the test otherwise, and expects configure to run no probe for
# packed relocations and to name none, and the program that it builds to
# have no DT_RELR.
#
# cmake -DFACTS=... -DWORK_DIR=... -P pack_relocations_off.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
inner_configure(configure)

set(build "${WORK_DIR}/build")
run("configure with SAMPLE_PACK_RELOCATIONS=OFF" "${WORK_DIR}"
    ${configure} -S "${SOURCE_DIR}" -B "${build}"
    -DSAMPLE_PACK_RELOCATIONS=OFF)
string(REGEX REPLACE "[ \n]+" " " folded "${out}")
if(folded MATCHES "sample_have_relr|pack-relative-relocs")
  message(FATAL_ERROR "configure with SAMPLE_PACK_RELOCATIONS=OFF still probed for packed "
                      "relocations:\n${out}")
endif()
run("build" "${WORK_DIR}" "${CMAKE_COMMAND}" --build "${build}" --target sample)
run("readelf" "${WORK_DIR}" "${READELF}" --wide --dynamic "${build}/sample")
if(out MATCHES "\\(RELR\\)")
  message(FATAL_ERROR "${build}/sample packs its relocations (DT_RELR):\n${out}")
endif()
