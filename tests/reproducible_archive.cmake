# Packs the tree of SOURCE_DIR as it stands, uncommitted changes included,
# four times, and requires byte-identical archives whose every entry has the
# time of the commit: from a clone at one path, under umask 022, as the
# current user; from a clone at a longer path, a second or more later,
# under umask 077, as uid 65534 when run as root; from the first clone's
# build again, on a tmpfs, where one is at hand; and from a source export
# (`git archive`, no .git) with SOURCE_DATE_EPOCH set to the commit's time.
# SOURCE_DATE_EPOCH is unset for the clones, so their entries take the
# time of the commit. The work goes when the archives agree.
#
# cmake -DFACTS=... -DWORK_DIR=... -P reproducible_archive.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)

tree_as_it_stands(commit)
run("reading the commit time" "${SOURCE_DIR}" "${GIT}" log -1 --format=%ct "${commit}")
string(STRIP "${out}" commit_time)

# The folders made outside WORK_DIR are listed in it, so that a run that
# failed leaves them only until the next one.
if(EXISTS "${WORK_DIR}/outside")
  file(STRINGS "${WORK_DIR}/outside" outside)
  file(REMOVE_RECURSE ${outside})
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# mktemp_outside(var template): a fresh folder from mktemp's template.
function(mktemp_outside var template)
  run("mktemp" "${WORK_DIR}" mktemp -d "${template}")
  string(STRIP "${out}" folder)
  file(APPEND "${WORK_DIR}/outside" "${folder}\n")
  set(${var} "${folder}" PARENT_SCOPE)
endfunction()

set(skipped "")

set(first "${WORK_DIR}/a")
clone_tree(${commit} "${first}")
release_steps("${first}" 022)
set(reference "${archive}")
expect_times("${reference}" ${commit_time} "the commit")
set(archives "")
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)

# The second packer works in a folder of its own under /tmp, which it can
# reach wherever this build tree lies.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
mktemp_outside(elsewhere /tmp/sample-archive-XXXXXX)
set(second "${elsewhere}/second/much-longer-tree-name")
clone_tree(${commit} "${second}")
if(uid STREQUAL "0")
  run("chmod" "${WORK_DIR}" chmod 0755 "${elsewhere}")
  run("chown" "${WORK_DIR}" chown -R 65534:65534 "${elsewhere}")
  release_steps("${second}" 077 "HOME=${elsewhere}"
                setpriv --reuid=65534 --regid=65534 --clear-groups)
else()
  list(APPEND skipped "packing as another user needs root")
  release_steps("${second}" 077)
endif()
list(APPEND archives "${archive}")

execute_process(COMMAND stat -f -c %T /dev/shm OUTPUT_VARIABLE shm_type ERROR_QUIET
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(shm_type STREQUAL "tmpfs")
  mktemp_outside(on_tmpfs /dev/shm/sample-archive-XXXXXX)
  run("cpack on a tmpfs" "${first}" "${CMAKE_COMMAND}" -E env --unset=SOURCE_DATE_EPOCH
      "${CMAKE_CPACK_COMMAND}" --config "${first}/build-${RELEASE_PRESET}/CPackConfig.cmake"
      -B "${on_tmpfs}")
  list(APPEND archives "${on_tmpfs}/${ARCHIVE}.tar.gz")
else()
  list(APPEND skipped "/dev/shm is not a tmpfs")
endif()

# An export has no commit to read a time from, so its packer gives the
# commit's time as SOURCE_DATE_EPOCH.
set(exported "${WORK_DIR}/export")
export_tree(${commit} "${exported}")
release_steps("${exported}" 022 "SOURCE_DATE_EPOCH=${commit_time}")
list(APPEND archives "${archive}")

foreach(archive IN LISTS archives)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${reference}" "${archive}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${archive} differs from ${reference}")
  endif()
endforeach()
file(STRINGS "${WORK_DIR}/outside" outside)
file(REMOVE_RECURSE ${outside} "${WORK_DIR}")

if(skipped)
  list(JOIN skipped ", and " skipped)
  skip("the archives agree, but ${skipped}")
endif()
