# What the packaging scripts share: commands that stop the packaging, with
# their own words, when they fail.

# run(command...): runs the command.
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE result ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGV} failed: ${err}")
  endif()
endfunction()

# run_into(output command...): runs the command, its standard output into
# the file output.
function(run_into output)
  execute_process(COMMAND ${ARGN} OUTPUT_FILE "${output}" RESULT_VARIABLE result
                  ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}): ${err}")
  endif()
endfunction()
