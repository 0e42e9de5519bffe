# Run by CPack on the archives it made, before it copies them out. The
# gzip header holds the time of compression, bytes 4 to 7; zero says that
# there is none, as `gzip -n` writes it.

foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  if(NOT archive MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  # Magic number, deflate, and no flags: a header of fixed layout.
  file(READ "${archive}" header LIMIT 4 HEX)
  if(NOT header STREQUAL "1f8b0800")
    message(FATAL_ERROR "${archive} does not start with a plain gzip header: ${header}")
  endif()
  execute_process(COMMAND dd if=/dev/zero "of=${archive}" bs=1 seek=4 count=4
                          conv=notrunc status=none
                  RESULT_VARIABLE result ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "clearing the time in ${archive} failed: ${err}")
  endif()
endforeach()
