# Run by CPack on the staged files before it archives them, so that two
# packagings of one commit give the same archive: every entry gets the time
# of SOURCE_DATE_EPOCH, or when that is unset, of the source's last commit,
# and a mode that does not depend on the packager's umask.

set(staged "${CPACK_TEMPORARY_DIRECTORY}")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(origin "SOURCE_DATE_EPOCH")
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not \"${epoch}\".")
  endif()
else()
  # A packer who does not own the checkout still reads the same commit
  # time: git would refuse the repository as of dubious ownership, and
  # whoever packs the tree runs its build already.
  execute_process(COMMAND git -c safe.directory=* -C "${CPACK_SAMPLE_SOURCE_DIR}"
                          log -1 --format=%ct
                  RESULT_VARIABLE result OUTPUT_VARIABLE epoch ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    set(epoch "")
  endif()
  set(origin "the last commit")
endif()

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE result ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGV} failed: ${err}")
  endif()
endfunction()

# Directories and the files that install() made executable get 0755, the
# rest 0644.
run(find "${staged}" -type d -exec chmod 0755 {} +)
run(find "${staged}" -type f -perm -u+x -exec chmod 0755 {} +)
run(find "${staged}" -type f ! -perm -u+x -exec chmod 0644 {} +)

if(epoch STREQUAL "")
  message(STATUS "SOURCE_DATE_EPOCH is unset and git gives no commit time for "
                 "${CPACK_SAMPLE_SOURCE_DIR}: the archive keeps the times of this packaging.")
else()
  message(STATUS "Archive entries take the time of ${origin}: ${epoch}")
  run(find "${staged}" -exec touch -h -d "@${epoch}" {} +)
endif()
