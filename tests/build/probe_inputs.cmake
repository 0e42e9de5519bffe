# Shows that each probe's cached answer depends on what can change it: no
# module names a probe's cache entry itself, and a tree configured again
# probes again when the flags, the link flags or the emulator change, and
# not when nothing does.
#
# cmake -DFACTS=... -DWORK_DIR=... -P probe_inputs.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

set(failed "")
# A name written out is an answer that no change of toolchain renews.
file(GLOB probing "${SOURCE_DIR}/cmake/*.cmake")
list(APPEND probing "${SOURCE_DIR}/CMakeLists.txt" "${SOURCE_DIR}/fuzz/CMakeLists.txt")
list(REMOVE_ITEM probing "${SOURCE_DIR}/cmake/Probes.cmake")
foreach(file IN LISTS probing)
  file(READ "${file}" text)
  string(REGEX REPLACE "#[^\n]*" "" code "${text}")
  if(code MATCHES "sample_have_[a-z_]+")
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    string(APPEND failed "\n  ${name} caches a probe's answer as ${CMAKE_MATCH_0}, not under "
           "sample_probe_result()")
  endif()
endforeach()

inner_configure(configure)
set(build "${WORK_DIR}/build")
# probes(what var [option...]): configures the tree again with the options,
# and leaves in var how many probes ran.
function(probes what var)
  run("configure ${what}" "${WORK_DIR}" ${configure} -S "${SOURCE_DIR}" -B "${build}" ${ARGN})
  string(REGEX MATCHALL "Performing Test sample_have_" ran "${out}")
  list(LENGTH ran count)
  set(${var} ${count} PARENT_SCOPE)
endfunction()

probes("the first time" first)
if(first EQUAL 0)
  message(FATAL_ERROR "the first configure ran no probe; its output was misread")
endif()
probes("again, as it was" again)
if(NOT again EQUAL 0)
  string(APPEND failed "\n  configured again with nothing changed, ${again} probes ran again")
endif()
foreach(input IN ITEMS "CMAKE_CXX_FLAGS=-DSAMPLE_PROBE_INPUT=1"
                       "CMAKE_EXE_LINKER_FLAGS=-Wl,-O1"
                       "CMAKE_CROSSCOMPILING_EMULATOR=env")
  string(REGEX REPLACE "=.*" "" name "${input}")
  probes("with ${input}" changed "-D${input}")
  if(changed EQUAL 0)
    string(APPEND failed "\n  configured again with ${input}, no probe ran again")
  endif()
  probes("without ${name} again" restored "-D${name}=")
endforeach()

if(failed)
  message(FATAL_ERROR "The probes' answers do not follow what they depend on:${failed}")
endif()
