# Packs the tree of SOURCE_DIR as it stands, uncommitted changes included,
# three times, and requires byte-identical archives ARCHIVE.tar.gz: from a
# clone at one path, under umask 022, as the current user; from a clone at a
# longer path, a second or more later, under umask 077, as uid 65534 when
# run as root; and from the first clone's build again, on a tmpfs, where
# one is at hand. SOURCE_DATE_EPOCH is unset, so the entries take the time
# of the commit. A file that git does not track would be left out of the
# clones, so it fails the test. The work goes when the archives agree.
#
# PRESET names the workflow that makes the archive in the folder
# BUILD_FOLDER of a clone.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DARCHIVE=... -DPRESET=... -DBUILD_FOLDER=...
#       -DREQUIRE_ALL=... -P reproducible_archive.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(SOURCE_DIR WORK_DIR ARCHIVE PRESET BUILD_FOLDER REQUIRE_ALL)

find_program(GIT git)
if(NOT GIT)
  skip("git is missing, and the archive is packed from clones")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --verify HEAD
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  skip("${SOURCE_DIR} is not a git checkout with a commit")
endif()

run("listing the untracked files" "${SOURCE_DIR}"
    "${GIT}" ls-files --others --exclude-standard)
if(NOT out STREQUAL "")
  message(FATAL_ERROR "git does not track these files, which the clones would leave out; "
                      "add them or ignore them:\n${out}")
endif()
# A commit of the tracked files as they stand, or nothing when they are
# as committed; it is made without changing a branch, the index or a file.
run("git stash create" "${SOURCE_DIR}" "${GIT}" stash create)
string(STRIP "${out}" commit)
if(commit STREQUAL "")
  set(commit HEAD)
endif()
run("git rev-parse" "${SOURCE_DIR}" "${GIT}" rev-parse --verify "${commit}^{commit}")
string(STRIP "${out}" commit)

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

# A local clone copies every object, so the commit above is there too.
# Copies, not hard links, so that a change of owner stays in the clone.
function(clone_tree clone)
  run("git clone" "${WORK_DIR}" "${GIT}" clone --quiet --no-hardlinks --no-checkout
      "${SOURCE_DIR}" "${clone}")
  run("git checkout" "${clone}" "${GIT}" checkout --quiet --detach "${commit}")
endfunction()

function(release_workflow clone umask)
  run("the ${PRESET} workflow in ${clone}" "${clone}"
      "${CMAKE_COMMAND}" -E env --unset=SOURCE_DATE_EPOCH ${ARGN}
      sh -c "umask ${umask} && exec \"$0\" --workflow --preset ${PRESET}" "${CMAKE_COMMAND}")
endfunction()

set(skipped "")

set(first "${WORK_DIR}/a")
clone_tree("${first}")
release_workflow("${first}" 022)
set(archives "${first}/${BUILD_FOLDER}/${ARCHIVE}.tar.gz")
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)

# The second packer works in a folder of its own under /tmp, which it can
# reach wherever this build tree lies.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
mktemp_outside(elsewhere /tmp/sample-archive-XXXXXX)
set(second "${elsewhere}/second/much-longer-tree-name")
clone_tree("${second}")
if(uid STREQUAL "0")
  run("chmod" "${WORK_DIR}" chmod 0755 "${elsewhere}")
  run("chown" "${WORK_DIR}" chown -R 65534:65534 "${elsewhere}")
  release_workflow("${second}" 077 "HOME=${elsewhere}"
                   setpriv --reuid=65534 --regid=65534 --clear-groups)
else()
  list(APPEND skipped "packing as another user needs root")
  release_workflow("${second}" 077)
endif()
list(APPEND archives "${second}/${BUILD_FOLDER}/${ARCHIVE}.tar.gz")

execute_process(COMMAND stat -f -c %T /dev/shm OUTPUT_VARIABLE shm_type ERROR_QUIET
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(shm_type STREQUAL "tmpfs")
  mktemp_outside(on_tmpfs /dev/shm/sample-archive-XXXXXX)
  run("cpack on a tmpfs" "${first}" "${CMAKE_COMMAND}" -E env --unset=SOURCE_DATE_EPOCH
      "${CMAKE_CPACK_COMMAND}" --config "${first}/${BUILD_FOLDER}/CPackConfig.cmake"
      -B "${on_tmpfs}")
  list(APPEND archives "${on_tmpfs}/${ARCHIVE}.tar.gz")
else()
  list(APPEND skipped "/dev/shm is not a tmpfs")
endif()

list(POP_FRONT archives reference)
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
