# Runs the cross toolchain file as a script for each preset that names
# it, with the preset's triplet and processor, as the register does before
# it clones for such a preset: each must find its programs, or name those
# that are missing with packages that are not installed, never look for a
# program that an installed package does not hold, as a wrong name for
# the emulator would.
#
# cmake -DFACTS=... -P cross_toolchains.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require_program(DPKG_QUERY dpkg-query dpkg ", which tells whether a cross package is installed")
preset_names("${SOURCE_DIR}" configurePresets names)
set(failed "")
set(crossed 0)
set(seen "")
foreach(preset IN LISTS names)
  preset_setting("${SOURCE_DIR}" "${preset}" toolchain toolchainFile)
  if(toolchain STREQUAL "")
    continue()
  endif()
  # A hidden preset that others inherit from names no triplet; each
  # triplet is looked at once.
  preset_setting("${SOURCE_DIR}" "${preset}" triplet cacheVariables SAMPLE_CROSS_TRIPLET)
  preset_setting("${SOURCE_DIR}" "${preset}" processor cacheVariables SAMPLE_CROSS_PROCESSOR)
  if(triplet STREQUAL "" OR "${triplet}" IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${triplet}")
  math(EXPR crossed "${crossed} + 1")
  string(REPLACE "\${sourceDir}" "${SOURCE_DIR}" toolchain "${toolchain}")
  set(options "-DSAMPLE_CROSS_TRIPLET=${triplet}" "-DSAMPLE_CROSS_PROCESSOR=${processor}")
  execute_process(COMMAND "${CMAKE_COMMAND}" ${options} -P "${toolchain}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(NOT result EQUAL 0 AND NOT folded MATCHES "needs what is missing here: ")
    string(APPEND failed "\n  ${preset} (${result}): ${folded}")
  endif()
endforeach()
if(crossed EQUAL 0)
  message(FATAL_ERROR "no configure preset names a toolchain file and a triplet; the presets "
                      "were misread")
endif()
if(failed)
  message(FATAL_ERROR "A cross preset's toolchain does not find what its packages hold:${failed}")
endif()
