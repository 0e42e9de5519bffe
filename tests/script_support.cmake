# What the test scripts share.

# require(NAME...): stops unless each variable was given with -D.
function(require)
  foreach(name IN LISTS ARGN)
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "${name} is not set")
    endif()
  endforeach()
endfunction()

# run(what dir command...): runs the command in dir and stops on a failure,
# with its output; its standard output is left in `out`.
function(run what dir)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}${err}")
  endif()
  set(out "${output}" PARENT_SCOPE)
endfunction()
