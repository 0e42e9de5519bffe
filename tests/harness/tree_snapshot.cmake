# Takes the tree as it stands, as the tests that pack or break the tree do,
# from a clone of SOURCE_DIR in which a tracked file has been touched but
# not changed, as an editor's save or `touch` does, which leaves the
# index's recorded times stale: that is no change, and the commit is
# HEAD's. Then with a tracked file changed too: the commit holds the
# change; and with one changed to as many bytes, its time set back to the
# one that the index records, where git trusts no file's ctime: the
# commit holds that change too; and with a tracked file removed: the
# commit leaves it out. No time may the index change.
#
# cmake -DFACTS=... -DWORK_DIR=... -P tree_snapshot.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)

tree_as_it_stands(head)
set(clone "${WORK_DIR}/clone")
clone_tree(${head} "${clone}")
set(SOURCE_DIR "${clone}")
run("git rev-parse" "${clone}" "${GIT}" rev-parse --verify HEAD)
string(STRIP "${out}" head)

# An hour on, so that git cannot take the file for one written in the
# second that the index was.
string(TIMESTAMP now "%s" UTC)
math(EXPR later "${now} + 3600")
run("touching README.md" "${clone}" touch -d "@${later}" README.md)
file(SHA256 "${clone}/.git/index" index_before)

tree_as_it_stands(commit)
if(NOT commit STREQUAL head)
  message(FATAL_ERROR "a touched but unchanged file made the commit ${commit}, not HEAD ${head}")
endif()

file(APPEND "${clone}/DESIGN.md" "A line that no commit has.\n")
tree_as_it_stands(commit)
run("git show" "${clone}" "${GIT}" show "${commit}:DESIGN.md")
if(NOT out MATCHES "\nA line that no commit has\\.\n$")
  message(FATAL_ERROR "the commit ${commit} lacks the change to DESIGN.md")
endif()
run("git diff" "${clone}" "${GIT}" diff --name-only "${head}" "${commit}")
if(NOT out STREQUAL "DESIGN.md\n")
  message(FATAL_ERROR "the commit ${commit} changes, of HEAD's files:\n${out}")
endif()

file(SHA256 "${clone}/.git/index" index_after)
if(NOT index_after STREQUAL index_before)
  message(FATAL_ERROR "taking the tree as it stands changed the index of ${clone}")
endif()

# The same size and the time that the index records: only the bytes tell.
# The file's time an hour back, and the index refreshed after it, so that
# git trusts the time and size that it records, and ctime not at all.
run("git config" "${clone}" "${GIT}" config core.trustctime false)
math(EXPR earlier "${now} - 3600")
run("setting a time back" "${clone}" touch -d "@${earlier}" CONTRIBUTING.md)
run("refreshing the index" "${clone}" "${GIT}" update-index -q --refresh)
file(SHA256 "${clone}/.git/index" index_before)
file(COPY_FILE "${clone}/CONTRIBUTING.md" "${WORK_DIR}/reference")
run("keeping the time" "${clone}" touch -r CONTRIBUTING.md "${WORK_DIR}/reference")
file(READ "${clone}/CONTRIBUTING.md" text)
string(SUBSTRING "${text}" 0 1 first)
string(SUBSTRING "${text}" 1 -1 rest)
if(first STREQUAL "#")
  set(first "%")
else()
  set(first "#")
endif()
file(WRITE "${clone}/CONTRIBUTING.md" "${first}${rest}")
run("setting the time back" "${clone}" touch -r "${WORK_DIR}/reference" CONTRIBUTING.md)
tree_as_it_stands(commit)
run("git show" "${clone}" "${GIT}" show "${commit}:CONTRIBUTING.md")
string(SUBSTRING "${out}" 0 1 committed)
if(NOT committed STREQUAL first)
  message(FATAL_ERROR "the commit ${commit} lacks a change to CONTRIBUTING.md that keeps its "
                      "size and time")
endif()

file(SHA256 "${clone}/.git/index" index_after)
if(NOT index_after STREQUAL index_before)
  message(FATAL_ERROR "taking the tree as it stands changed the index of ${clone}")
endif()

# A tracked file removed, as `rm` removes it, without a word to git.
file(REMOVE "${clone}/DESIGN.md")
tree_as_it_stands(commit)
run("git ls-tree" "${clone}" "${GIT}" ls-tree --name-only "${commit}" DESIGN.md README.md)
if(NOT out STREQUAL "README.md\n")
  message(FATAL_ERROR "the commit ${commit} does not leave out DESIGN.md, which is gone, and "
                      "keep README.md; of the two it holds:\n${out}")
endif()
file(SHA256 "${clone}/.git/index" index_after)
if(NOT index_after STREQUAL index_before)
  message(FATAL_ERROR "taking the tree as it stands changed the index of ${clone}")
endif()
