# Packs the tree of SOURCE_DIR as it stands, uncommitted changes included,
# three times, and requires byte-identical archives, whose every entry has
# the time of the commit, and byte-identical Debian packages: from a clone,
# as the current user; from a second clone, as uid 65534 when run as root;
# and from a source export (`git archive`, no .git), as the README's
# release section alone says to pack it. The first and the last pack under
# a TMPDIR that only its owner may enter and whose path holds a space, as
# root's own ~/tmp is, which the other user, who packs with a HOME and a
# TMPDIR of its own, must not inherit. SOURCE_DATE_EPOCH is unset for
# all three, so their files take the time of the commit, which the export
# records in packaging/commit-time. What else may vary between two
# packagings (the path, the clock, the umask, the file system's order, the
# locale, the time zone and more) is reprotest's to vary, which CI runs on
# the native release; only the packer's user is left to this test, as
# reprotest cannot change it here. The work goes when the packages agree.
#
# cmake -DFACTS=... -DWORK_DIR=... -P reproducible_archive.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

tree_as_it_stands(commit)
run("reading the commit time" "${SOURCE_DIR}" "${GIT}" log -1 --format=%ct "${commit}")
string(STRIP "${out}" commit_time)

# The folders made outside WORK_DIR are listed in it, so that a run that
# failed leaves them only until the next one.
file(TOUCH "${WORK_DIR}/outside")
set(private_tmp "${WORK_DIR}/a private tmp")
file(MAKE_DIRECTORY "${private_tmp}")
file(CHMOD "${private_tmp}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{TMPDIR} "${private_tmp}")

set(skipped "")

set(first "${WORK_DIR}/a")
clone_tree(${commit} "${first}")
release_steps("${first}" 022)
set(reference "${archive}")
set(reference_package "${package}")
expect_times("${reference}" ${commit_time} "the commit")
set(archives "")
set(packages "")

# The second packer works in a folder of its own under /tmp, which it can
# reach wherever this build tree lies.
needed(root)
root_user(root)
mktemp_outside(elsewhere /tmp/sample-archive-XXXXXX)
set(second "${elsewhere}/second")
clone_tree(${commit} "${second}")
if(root)
  as_another_user("${elsewhere}" other_user)
  release_steps("${second}" 022 ${other_user})
else()
  list(APPEND skipped "packing as another user needs root")
  release_steps("${second}" 022)
endif()
list(APPEND archives "${archive}")
list(APPEND packages "${package}")

# An export has no commit to read, but records the commit's time.
set(exported "${WORK_DIR}/export")
export_tree(${commit} "${exported}")
release_steps("${exported}" 022)
list(APPEND archives "${archive}")
list(APPEND packages "${package}")

# compare(reference files...): each file has the bytes of reference.
function(compare reference)
  foreach(file IN LISTS ARGN)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${reference}" "${file}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${file} differs from ${reference}")
    endif()
  endforeach()
endfunction()
compare("${reference}" ${archives})
if(NOT DEB_NAME STREQUAL "")
  compare("${reference_package}" ${packages})
endif()
remove_listed("${WORK_DIR}/outside")
file(REMOVE_RECURSE "${WORK_DIR}")

if(skipped)
  list(JOIN skipped ", and " skipped)
  skip(root "the packages agree, but ${skipped}")
endif()
