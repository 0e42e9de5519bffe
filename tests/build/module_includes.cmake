# Reads every module of cmake/ and expects each to include the modules
# whose functions and macros it calls, before its first call, so that none
# depends on the order in which the top-level CMakeLists.txt happens to
# include them.
#
# cmake -DFACTS=... -P module_includes.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")

file(GLOB modules "${SOURCE_DIR}/cmake/*.cmake")
# Which module defines each command.
set(commands "")
foreach(module IN LISTS modules)
  get_filename_component(name "${module}" NAME_WE)
  file(STRINGS "${module}" definitions REGEX "^(function|macro)\\(")
  foreach(definition IN LISTS definitions)
    string(REGEX REPLACE "^(function|macro)\\(([A-Za-z0-9_]+).*" "\\2" command "${definition}")
    string(TOLOWER "${command}" command)
    set(defined_in_${command} "${name}")
    list(APPEND commands "${command}")
  endforeach()
endforeach()
if(NOT "sample_probe_result" IN_LIST commands)
  message(FATAL_ERROR "no module of cmake/ defines sample_probe_result(); the definitions "
                      "were misread")
endif()

set(missing "")
foreach(module IN LISTS modules)
  get_filename_component(name "${module}" NAME_WE)
  file(READ "${module}" text)
  string(REGEX REPLACE "#[^\n]*" "" code "${text}")
  string(TOLOWER "${code}" lower)
  foreach(command IN LISTS commands)
    set(owner "${defined_in_${command}}")
    if(owner STREQUAL name)
      continue()
    endif()
    string(REGEX MATCH "(^|[^a-z0-9_])${command}[ \t]*\\(" call "${lower}")
    if(NOT call STREQUAL "")
      string(FIND "${lower}" "${call}" call_at)
      string(TOLOWER "${owner}" lower_owner)
      string(REGEX MATCH "(^|\n)[ \t]*include\\((\"[^\"\n]*/)?${lower_owner}(\\.cmake\")?\\)"
             include "${lower}")
      set(include_at -1)
      if(NOT include STREQUAL "")
        string(FIND "${lower}" "${include}" include_at)
      endif()
      if(include_at EQUAL -1 OR include_at GREATER call_at)
        string(APPEND missing "\n  cmake/${name}.cmake calls ${command}() of ${owner}.cmake "
                              "without include(${owner}) before it")
      endif()
    endif()
  endforeach()
endforeach()
if(missing)
  message(FATAL_ERROR "These modules depend on the order of the index:${missing}")
endif()
