# Runs the register's entries of a made-up kind, each through a preset of
# this tree, with a PATH that holds nothing, as a machine without the
# preset's tools has none of them: an entry through a cross preset, and one
# through a preset that names clang++, must skip before they clone
# anything, naming the packages to install, and fail with the same words
# where no test may skip.
#
# cmake -DFACTS=... -DWORK_DIR=... -P break_entry_tools.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
file(MAKE_DIRECTORY "${WORK_DIR}/empty")

# The first cross processor of the presets, and the first preset that
# names clang++, where one does.
preset_names("${SOURCE_DIR}" configurePresets names)
set(processor "")
set(clang_preset "")
foreach(name IN LISTS names)
  preset_setting("${SOURCE_DIR}" "${name}" triplet cacheVariables SAMPLE_CROSS_TRIPLET)
  if(processor STREQUAL "" AND name MATCHES "^test-(.+)$" AND NOT triplet STREQUAL "")
    set(processor "${CMAKE_MATCH_1}")
    set(cross_triplet "${triplet}")
  endif()
  preset_setting("${SOURCE_DIR}" "${name}" compiler cacheVariables CMAKE_CXX_COMPILER)
  if(clang_preset STREQUAL "" AND compiler STREQUAL "clang++")
    set(clang_preset "${name}")
  endif()
endforeach()
if(processor STREQUAL "")
  message(FATAL_ERROR "the presets have no test-ARCH with a cross triplet; they were misread")
endif()

set(failed "")
# entry(header strict expected): runs an entry with the header, lenient or
# strict, and expects it to skip, or to fail, with words that match expected.
function(entry header strict expected)
  set(file "${WORK_DIR}/made-up.break")
  file(WRITE "${file}" "A made-up entry.\n${header}\nFails: ^Nothing$\n\n"
       "Change: sample.cpp\nint\nTo:\nint\n")
  file(WRITE "${WORK_DIR}/facts.cmake" "include(\"${FACTS}\")\nset(REQUIRE_ALL ${strict})\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${WORK_DIR}/empty"
                          "${CMAKE_COMMAND}" "-DFACTS=${WORK_DIR}/facts.cmake" "-DENTRY=${file}"
                          "-DWORK_DIR=${WORK_DIR}/entry" "-DRECORDS=${WORK_DIR}/records"
                          -P "${CMAKE_CURRENT_LIST_DIR}/break_entry.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # Its skip, shown below, would make CTest count this test's failure as one.
  string(REPLACE "SKIP: " "skipped: " output "${output}")
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(strict)
    set(pattern "${expected}.*, and SAMPLE_REQUIRE_ALL allows no skip")
    set(passed FALSE)
    if(NOT result EQUAL 0 AND folded MATCHES "${pattern}" AND NOT folded MATCHES "skipped: ")
      set(passed TRUE)
    endif()
  else()
    set(pattern "skipped: ${expected}")
    set(passed FALSE)
    if(result EQUAL 0 AND folded MATCHES "${pattern}")
      set(passed TRUE)
    endif()
  endif()
  if(EXISTS "${WORK_DIR}/entry")
    set(passed FALSE)
    string(APPEND output "\n(and it made ${WORK_DIR}/entry)")
  endif()
  if(NOT passed)
    string(APPEND failed "\n  the entry with \"${header}\", strict ${strict}, did not say "
           "\"${pattern}\" (${result}):\n${output}")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

string(REPLACE "+" "\\+" cross_package "g++-${cross_triplet}")
foreach(strict IN ITEMS OFF ON)
  entry("Processor: ${processor}" ${strict}
        "the preset test-${processor} needs what is missing here: .* \\(on Debian: apt-get install .*${cross_package}.* qemu-user\\)")
  entry("Preset: test-${processor}" ${strict}
        "the preset test-${processor} needs what is missing here: .*${cross_package}")
  if(NOT clang_preset STREQUAL "")
    entry("Preset: ${clang_preset}" ${strict}
          "the preset ${clang_preset} needs clang\\+\\+, which is missing \\(on Debian: apt-get install clang\\)")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "An entry whose tools are missing does not skip and name them:${failed}")
endif()
