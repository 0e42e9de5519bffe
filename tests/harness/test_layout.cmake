# Reads the tests that this tree registers, as CTest sees them, and
# expects the layout of tests/ to show what guards what:
#   - tests/ holds its folders and the CMakeLists.txt that adds them, and
#     nothing else, and the map at the top of CONTRIBUTING.md names each
#     folder of tests/ and no other;
#   - every test carries the label of one folder of tests/, that of the
#     folder whose LABELS CTest gave it, and every folder of tests/
#     registers a test: the test that the harness's library registers for
#     the whole tree, the strict run's last check, is the harness's; a
#     script test's script stands in its folder.
#
# cmake -DFACTS=... -DWORK_DIR=... -P test_layout.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)

set(failed "")
file(GLOB top RELATIVE "${SOURCE_DIR}/tests" LIST_DIRECTORIES true "${SOURCE_DIR}/tests/*")
set(folders "")
foreach(entry IN LISTS top)
  if(IS_DIRECTORY "${SOURCE_DIR}/tests/${entry}")
    list(APPEND folders "${entry}")
  elseif(NOT entry STREQUAL "CMakeLists.txt")
    string(APPEND failed "\n  tests/${entry} stands at the top of tests/, outside every folder")
  endif()
endforeach()

file(READ "${SOURCE_DIR}/CONTRIBUTING.md" contributing)
string(REGEX MATCHALL "\n\\| `tests/[a-z_-]+/`" mapped "${contributing}")
list(TRANSFORM mapped REPLACE "^.*`tests/([a-z_-]+)/`$" "\\1")
foreach(folder IN LISTS folders)
  if(NOT folder IN_LIST mapped)
    string(APPEND failed "\n  the map of CONTRIBUTING.md does not name tests/${folder}/")
  endif()
endforeach()
foreach(folder IN LISTS mapped)
  if(NOT folder IN_LIST folders)
    string(APPEND failed "\n  the map of CONTRIBUTING.md names tests/${folder}/, which does not exist")
  endif()
endforeach()

tests_json("${BUILD_DIR}" json)
json_items("${json}" test tests)
set(count ${test})
if(count EQUAL 0)
  message(FATAL_ERROR "CTest lists no test in ${BUILD_DIR}")
endif()
set(registering "")
set(same_in_every_tree FALSE)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  # The test alone, which every look-up below reads (json_items()).
  set(one "{\"tests\": [${test_${index}}]}")
  string(JSON name GET "${one}" tests 0 name)
  string(REGEX REPLACE " .*" "" name "${name}")
  # A test program not built yet stands as a placeholder without a command.
  string(JSON command ERROR_VARIABLE no_command GET "${one}" tests 0 command 0)
  if(NOT no_command STREQUAL "NOTFOUND")
    continue()
  endif()
  test_property("${one}" 0 LABELS labels)
  if("same-in-every-tree" IN_LIST labels)
    set(same_in_every_tree TRUE)
  endif()

  # The folder that registers the test, whose LABELS CTest gave it.
  set(folder "")
  foreach(label IN LISTS labels)
    if(label IN_LIST folders)
      list(APPEND folder "${label}")
    endif()
  endforeach()
  list(LENGTH folder folder_count)
  if(NOT folder_count EQUAL 1)
    list(JOIN folder ", " folder)
    string(APPEND failed "\n  ${name} carries ${folder_count} labels of folders of tests/ "
           "(${folder}), not its folder's alone")
    continue()
  endif()
  list(APPEND registering "${folder}")

  list(REMOVE_ITEM labels inner-trees same-in-every-tree ${folder})
  list(FILTER labels EXCLUDE REGEX "^needs-")
  if(NOT labels STREQUAL "")
    string(APPEND failed "\n  ${name}, registered in ${folder}/, is also labelled \"${labels}\"")
  endif()

  # A script test's script.
  string(JSON words LENGTH "${one}" tests 0 command)
  set(script "")
  math(EXPR last_word "${words} - 1")
  foreach(w RANGE ${last_word})
    string(JSON word GET "${one}" tests 0 command ${w})
    if(word MATCHES "^-DSCRIPT=(.*)$")
      set(script "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT script STREQUAL "")
    file(RELATIVE_PATH script_path "${SOURCE_DIR}/tests" "${script}")
    if(NOT script_path MATCHES "^${folder}/[^/]+$")
      string(APPEND failed "\n  ${name}, registered in ${folder}/, runs tests/${script_path}")
    endif()
  endif()
endforeach()

# The register's checks run only in the tree that registers every check
# that an entry names: a native, plain one, which alone registers the
# checks that are the same in every tree, where it is static and makes the
# package.
if(NOT same_in_every_tree OR NOT STATIC OR NOT DEBIAN_PACKAGE)
  list(APPEND registering breaks)
endif()
foreach(folder IN LISTS folders)
  if(NOT folder IN_LIST registering)
    string(APPEND failed "\n  tests/${folder}/ registers no test of this tree")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "The layout of tests/ does not show what guards what:${failed}")
endif()
