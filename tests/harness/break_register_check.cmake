# Checks every entry of the break register against the tree as it stands,
# in seconds, without applying it: each text that it changes occurs
# exactly once in its file, each alternative of its `Fails:` names a check
# of this tree, and the preset of its `Processor:` exists. It names each
# entry that is stale, and what it could not find.
#
# cmake -DFACTS=... -DWORK_DIR=... -P break_register_check.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/break_register.cmake")
require(WORK_DIR)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The checks of this tree, as CTest lists them. A parameterized
# GoogleTest case shows its parameter after its name.
tests_json("${BUILD_DIR}" json)
check_names("${json}" checks)
file(READ "${SOURCE_DIR}/CMakePresets.json" presets)

file(GLOB entries "${SOURCE_DIR}/tests/breaks/*")
set(stale "")
set(count 0)
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  if(name STREQUAL "CMakeLists.txt")
    continue()
  elseif(NOT name MATCHES "\\.break$")
    string(APPEND stale "\n  ${name}: not an entry (NAME.break)")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  break_entry_read("${entry}")
  break_entry_apply("${entry}" "${SOURCE_DIR}" FALSE problems)
  string(APPEND stale "${problems}")
  break_header_field(Fails fails)
  if(fails STREQUAL "")
    string(APPEND stale "\n  ${name}: no line \"Fails: REGEX\"")
  elseif(NOT fails STREQUAL "build")
    # Each alternative alone, so that a renamed check cannot drop out of
    # an entry while another alternative still names a check.
    break_fails_alternatives("${fails}" alternatives)
    foreach(alternative IN LISTS alternatives)
      set(named FALSE)
      foreach(check IN LISTS checks)
        if(check MATCHES "${alternative}")
          set(named TRUE)
          break()
        endif()
      endforeach()
      if(NOT named)
        string(APPEND stale "\n  ${name}: \"Fails: ${alternative}\" names no check of this tree")
      endif()
    endforeach()
  endif()
  break_header_field(Preset preset)
  if(NOT preset STREQUAL "")
    string(FIND "${presets}" "\"name\": \"${preset}\"" at)
    if(at EQUAL -1)
      string(APPEND stale "\n  ${name}: there is no preset ${preset}")
    endif()
  endif()
  break_header_field(Processor processor)
  if(NOT processor STREQUAL "")
    string(FIND "${presets}" "\"name\": \"test-${processor}\"" at)
    if(at EQUAL -1)
      string(APPEND stale "\n  ${name}: there is no preset test-${processor}")
    endif()
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "tests/breaks holds no entry")
endif()
if(NOT stale STREQUAL "")
  message(FATAL_ERROR "These entries of the break register are stale; bring them up to date "
                      "(CONTRIBUTING.md, The break register):${stale}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
