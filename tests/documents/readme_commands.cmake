# Runs, as written and with sh, the commands of the README and the man page
# that build or install from a source tree: in a clone of the tree as it
# stands, the README's first command (which builds build/ and runs the
# program), the README's and the man page's build with another key, an
# install under a prefix of this test's and the README's uninstall line;
# and in that clone and in a `git archive` export alike, the packagers'
# recipe and its uninstall line. Each must succeed and leave what the text
# says: the bytes that the README shows, the program of the other key,
# files that the uninstall takes away again, the staged program and man
# page.
#
# cmake -DFACTS=... -DWORK_DIR=... -P readme_commands.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require(WORK_DIR)

tree_as_it_stands(commit)
file(REMOVE_RECURSE "${WORK_DIR}")
set(clone "${WORK_DIR}/clone")
set(exported "${WORK_DIR}/export")
clone_tree(${commit} "${clone}")
export_tree(${commit} "${exported}")

file(READ "${README}" readme)
file(READ "${SOURCE_DIR}/sample.1.in" man_page)
set(failed "")
# as_written(what dir command): runs command with sh in dir, this tree's
# cmake first on PATH and strict as this tree, and leaves its output in out.
get_filename_component(cmake_dir "${CMAKE_COMMAND}" DIRECTORY)
strictness(start)
function(as_written what dir command)
  run("${what}: ${command}" "${dir}" ${start} "PATH=${cmake_dir}:$ENV{PATH}" sh -c "${command}")
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The first command, whole.
code("${README}" "(cmake --workflow --preset default && [^\n]+)" first)
as_written("the README's first command" "${clone}" "${first}")
if(NOT readme MATCHES "`od` then prints\n\n((     [^\n]+\n)+)")
  message(FATAL_ERROR "${README} shows no output of od after its first command")
endif()
string(REGEX REPLACE "(^|\n)    " "\\1" shown_bytes "${CMAKE_MATCH_1}")
# The workflow speaks first; od's lines end the output.
string(LENGTH "${out}" printed)
string(LENGTH "${shown_bytes}" expected)
set(tail "")
if(printed GREATER_EQUAL expected)
  math(EXPR from "${printed} - ${expected}")
  string(SUBSTRING "${out}" ${from} -1 tail)
endif()
if(NOT tail STREQUAL shown_bytes)
  string(APPEND failed "\n  the README's first command does not end with the bytes shown:\n${out}")
endif()

# Another key, from the README's line and from the man page's two, each
# in a clone of its own, as each reader starts from a source tree.
code("${README}" "(cmake -S \\. -B build-key -DENCRYPTION_KEY=[^\n]+)" key_build)
as_written("the README's build with another key" "${clone}" "${key_build}")
string(REGEX MATCHALL "\n\\$ cmake [^\n]+" man_key_build "${man_page}")
list(LENGTH man_key_build count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the man page shows ${count} cmake commands, not the two of its key build")
endif()
clone_tree(${commit} "${WORK_DIR}/man_clone")
foreach(line IN LISTS man_key_build)
  string(REGEX REPLACE "^\n\\$ " "" line "${line}")
  string(REPLACE "\\-" "-" line "${line}")
  as_written("the man page's build with another key" "${WORK_DIR}/man_clone" "${line}")
endforeach()
foreach(tree IN ITEMS "${clone}" "${WORK_DIR}/man_clone")
  run("the other key's program" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env "OUTPUT_DIR=${WORK_DIR}"
      "${tree}/build-key/sample" AAAAAAAAAAAAAAAAA)
  file(READ "${WORK_DIR}/encrypted_output.txt" hex HEX)
  # The key text 1032...cdef reversed decodes to fe dc ... 10; XOR with A.
  if(NOT hex STREQUAL "bf9dfbd937157351ae8ceac826046240bf")
    string(APPEND failed "\n  the build with another key in ${tree} wrote ${hex}")
  endif()
endforeach()

# The uninstall line of a prefix install, after an install under a prefix
# of this test's.
as_written("an install" "${clone}" "cmake --install build --prefix '${WORK_DIR}/prefix'")
code("${README}" "(xargs -d '\\\\n' rm -f < build/install_manifest\\.txt)" uninstall)
as_written("the README's uninstall" "${clone}" "${uninstall}")
file(GLOB_RECURSE left LIST_DIRECTORIES false "${WORK_DIR}/prefix/*")
if(NOT left STREQUAL "")
  string(APPEND failed "\n  the README's uninstall left ${left}")
endif()

# The packagers' recipe, from a clone and from an export: the build under
# the export needs a time only to pack, not to build and install.
code("${README}" "(cmake -S \\. -B build-dist [^\n]+)" dist_configure)
code("${README}" "(cmake --build build-dist [^\n]+)" dist_build)
code("${README}" "(DESTDIR=[^\n]+ cmake --install build-dist)" dist_install)
code("${README}" "(  sed [^\n]+install_manifest.txt \\| xargs -d '\\\\n' rm -f)" dist_uninstall)
string(STRIP "${dist_uninstall}" dist_uninstall)
foreach(tree IN ITEMS "${clone}" "${exported}")
  foreach(step IN ITEMS dist_configure dist_build dist_install)
    as_written("the packagers' recipe" "${tree}" "${${step}}")
  endforeach()
  foreach(file IN ITEMS usr/bin/sample usr/share/man/man1/sample.1)
    if(NOT EXISTS "${tree}/stage/${file}")
      string(APPEND failed "\n  the packagers' recipe in ${tree} staged no ${file}")
    endif()
  endforeach()
  as_written("the packagers' uninstall" "${tree}" "${dist_uninstall}")
  file(GLOB_RECURSE left LIST_DIRECTORIES false "${tree}/stage/*")
  if(NOT left STREQUAL "")
    string(APPEND failed "\n  the packagers' uninstall in ${tree} left ${left}")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "The commands do not do what the documents say:${failed}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
