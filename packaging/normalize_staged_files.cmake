# Run by CPack on the staged files before it archives them, so that two
# packagings of one commit give the same archive: every entry gets the time
# of SOURCE_DATE_EPOCH, or when that is unset, of the source's last commit,
# which a `git archive` export records in packaging/commit-time, and a mode
# that does not depend on the packager's umask. Where none gives a time, as
# in a copy of the files, packaging stops and says to set
# SOURCE_DATE_EPOCH.

cmake_policy(VERSION 3.25)

set(staged "${CPACK_TEMPORARY_DIRECTORY}")
include("${CMAKE_CURRENT_LIST_DIR}/commands.cmake")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(origin "SOURCE_DATE_EPOCH")
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not \"${epoch}\".")
  endif()
else()
  # A packer who does not own the checkout still reads the same commit
  # time: git would refuse the repository as of dubious ownership, and
  # whoever packs the tree runs its build already. Only the source's own
  # checkout counts, not one that an export was unpacked in.
  set(git git -c safe.directory=* -C "${CPACK_SAMPLE_SOURCE_DIR}")
  execute_process(COMMAND ${git} rev-parse --show-toplevel
                  RESULT_VARIABLE result OUTPUT_VARIABLE top ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${CPACK_SAMPLE_SOURCE_DIR}" source)
  set(epoch "")
  if(result EQUAL 0 AND EXISTS "${top}")
    file(REAL_PATH "${top}" top)
    if(top STREQUAL source)
      execute_process(COMMAND ${git} log -1 --format=%ct
                      RESULT_VARIABLE result OUTPUT_VARIABLE epoch ERROR_QUIET
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT result EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        set(epoch "")
      endif()
    endif()
  endif()
  set(origin "the last commit")
  # git archive writes the commit's time into this file (export-subst, in
  # .gitattributes); a checkout holds the placeholder.
  if(epoch STREQUAL "" AND EXISTS "${CPACK_SAMPLE_SOURCE_DIR}/packaging/commit-time")
    file(STRINGS "${CPACK_SAMPLE_SOURCE_DIR}/packaging/commit-time" recorded LIMIT_COUNT 1)
    if(recorded MATCHES "^[0-9]+$")
      set(epoch "${recorded}")
      set(origin "the commit, as the export records it")
    endif()
  endif()
endif()

if(epoch STREQUAL "")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is unset and neither git nor an export's "
                      "packaging/commit-time gives a commit time for "
                      "${CPACK_SAMPLE_SOURCE_DIR}, so the archive's entries have no time that a "
                      "later packaging would repeat; set SOURCE_DATE_EPOCH, for example to the "
                      "commit's time (git log -1 --format=%ct).")
endif()

# The compilers' names and versions in .comment say nothing to a user.
run("${CPACK_SAMPLE_OBJCOPY}" --remove-section=.comment "${staged}/bin/sample")

# Directories and the files that install() made executable get 0755, the
# rest 0644.
run(find "${staged}" -type d -exec chmod 0755 {} +)
run(find "${staged}" -type f -perm -u+x -exec chmod 0755 {} +)
run(find "${staged}" -type f ! -perm -u+x -exec chmod 0644 {} +)

message(STATUS "Archive entries take the time of ${origin}: ${epoch}")
run(find "${staged}" -exec touch -h -d "@${epoch}" {} +)
