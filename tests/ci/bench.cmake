# Runs bench/run --instructions in a build folder of its own and reads its
# table: for each flag size that it measures, the 16-byte flag and the
# 131071-byte one, sample's instructions at most the bound that the row
# gives times the floor's, and bench/run's status 0 with it.
#
# cmake -DFACTS=... -DWORK_DIR=... -P bench.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

require_program(VALGRIND valgrind valgrind)
require_program(CC cc gcc)
require_program(BASH bash bash)
execute_process(COMMAND "${BASH}" "${SOURCE_DIR}/bench/run" --instructions "${WORK_DIR}/build"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(failed "")
if(NOT result EQUAL 0)
  string(APPEND failed "\n  bench/run --instructions ends with ${result}")
endif()
# amount(var text): in var, the decimal number text in thousandths.
function(amount var text)
  if(NOT text MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "${text} is no decimal number")
  endif()
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 thousandths)
  math(EXPR value "${CMAKE_MATCH_1} * 1000 + ${thousandths}")
  set(${var} ${value} PARENT_SCOPE)
endfunction()
foreach(size IN ITEMS 16 131071)
  if(NOT output MATCHES "\n${size} +([0-9]+) +([0-9]+) +[0-9.]+ +([0-9.]+) ")
    string(APPEND failed "\n  bench/run shows no row for a ${size}-byte flag")
    continue()
  endif()
  set(floor ${CMAKE_MATCH_1})
  set(counted ${CMAKE_MATCH_2})
  amount(bound "${CMAKE_MATCH_3}")
  math(EXPR allowed "${floor} * ${bound} / 1000")
  if(counted GREATER allowed)
    string(APPEND failed "\n  for a ${size}-byte flag sample takes ${counted} instructions, "
           "over ${allowed}, the bound ${CMAKE_MATCH_3} times the floor's ${floor}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "The benchmark's bounds do not hold:${failed}\n${output}")
endif()
