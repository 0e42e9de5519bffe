# Runs the examples of the README and of the release's two READMEs as a
# reader would, with sh, each from a folder of its own that stands for
# the top of a clone (the program at ./build/sample), an unpacked archive
# (./bin/sample) or an installed package (sample on PATH, and only there),
# and expects each to do what the text says:
#   - the first command's od prints the bytes that the README shows;
#   - each usage example writes into a fresh private directory of mktemp's
#     (mode 0700, under TMPDIR), not a fixed one, and its od prints those
#     bytes too;
#   - the key bytes that the README lists are those that the program uses,
#     and its Perl one-liner prints them from the shipped key text;
#   - each Perl check gives the flag back from the program's output.
# A cross-built program runs through the words of EMULATOR.
#
# cmake -DFACTS=... -DWORK_DIR=... -P readme_examples.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../lib/script_support.cmake")
require(WORK_DIR)

file(REMOVE_RECURSE "${WORK_DIR}")
# Each README runs where it means something: the README at the top of a
# clone, with the program at build/sample; the archive's in the unpacked
# archive, with bin/sample; the package's anywhere, with sample on PATH.
set(clone "${WORK_DIR}/clone")
set(unpacked "${WORK_DIR}/unpacked")
set(installed "${WORK_DIR}/installed")
set(path_dir "${WORK_DIR}/usr/bin")
set(tmp "${WORK_DIR}/tmp")
file(MAKE_DIRECTORY "${clone}/build" "${unpacked}/bin" "${installed}" "${path_dir}" "${tmp}")
foreach(place IN ITEMS "${clone}/build/sample" "${unpacked}/bin/sample" "${path_dir}/sample")
  if(EMULATOR STREQUAL "")
    file(COPY_FILE "${PROGRAM}" "${place}")
  else()
    set(words "")
    foreach(word IN LISTS EMULATOR)
      string(APPEND words "'${word}' ")
    endforeach()
    file(WRITE "${place}" "#!/bin/sh\nexec ${words}-0 \"$0\" '${PROGRAM}' \"$@\"\n")
  endif()
  file(CHMOD "${place}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
set(root_of_${README} "${clone}")
set(root_of_${ARCHIVE_README} "${unpacked}")
set(root_of_${DEB_README} "${installed}")
set(path_of_${README} "$ENV{PATH}")
set(path_of_${ARCHIVE_README} "$ENV{PATH}")
set(path_of_${DEB_README} "${path_dir}:$ENV{PATH}")

set(failed "")
# example(document command var): runs command with sh in the folder where
# the document's commands run, with its PATH, TMPDIR and KEY set and
# OUTPUT_DIR unset, and leaves its standard output in var;
# it must succeed and print nothing on standard error.
function(example document command var)
  takes_arguments(example 3 ${ARGC})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=OUTPUT_DIR "TMPDIR=${tmp}"
                          "PATH=${path_of_${document}}" "KEY=${SHIPPED_KEY}" sh -c "${command}"
                  WORKING_DIRECTORY "${root_of_${document}}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "this example of ${document} fails (${result}): ${command}\n"
                        "${output}${err}")
  endif()
  set(${var} "${output}" PARENT_SCOPE)
endfunction()


file(READ "${README}" readme)
if(NOT readme MATCHES "`od` then prints\n\n((     [^\n]+\n)+)")
  message(FATAL_ERROR "${README} shows no output of od after its first command")
endif()
string(REGEX REPLACE "(^|\n)    " "\\1" shown_bytes "${CMAKE_MATCH_1}")

code("${README}" "cmake --workflow --preset default && ([^\n]+)" first)
example("${README}" "${first}" printed)
if(NOT printed STREQUAL shown_bytes)
  string(APPEND failed "\n  the first command's od prints\n${printed}  not, as the README shows,\n"
         "${shown_bytes}")
endif()
set(flag "CTF{x0r_1s_n0t_crypt0}")
file(RENAME "${clone}/encrypted_output.txt" "${WORK_DIR}/example_output")

foreach(document IN ITEMS "${README}" "${ARCHIVE_README}" "${DEB_README}")
  code("${document}" "([^\n]*OUTPUT_DIR=[^\n]*)" usage)
  file(REMOVE_RECURSE "${tmp}")
  file(MAKE_DIRECTORY "${tmp}")
  example("${document}" "${usage}" printed)
  file(GLOB made LIST_DIRECTORIES true "${tmp}/*")
  list(LENGTH made count)
  if(NOT count EQUAL 1 OR NOT IS_DIRECTORY "${made}")
    string(APPEND failed "\n  the usage example of ${document} wrote into no fresh directory "
           "under TMPDIR")
  else()
    run("stat" "${tmp}" stat -c %a "${made}")
    file(GLOB written RELATIVE "${made}" "${made}/*")
    if(NOT out STREQUAL "700\n" OR NOT written STREQUAL "encrypted_output.txt")
      string(APPEND failed "\n  the usage example of ${document} made a directory of mode "
             "${out} holding ${written}")
    endif()
  endif()
  if(NOT printed STREQUAL shown_bytes)
    string(APPEND failed "\n  the usage example of ${document} prints\n${printed}")
  endif()
endforeach()

# The key bytes that the program uses: its output for a flag of one value
# and as many bytes as the key has, which XOR gives back.
string(LENGTH "${SHIPPED_KEY}" digits)
math(EXPR key_length "${digits} / 2")
math(EXPR last_position "${digits} - 2")
string(REPEAT "A" ${key_length} one_value)
run("the program" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env "OUTPUT_DIR=${WORK_DIR}"
    ${EMULATOR} "${PROGRAM}" "${one_value}")
file(READ "${WORK_DIR}/encrypted_output.txt" hex HEX)
set(key_bytes "")
foreach(position RANGE 0 ${last_position} 2)
  string(SUBSTRING "${hex}" ${position} 2 byte)
  math(EXPR byte "(0x${byte} ^ 0x41) + 0x100" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${byte}" 3 2 byte)
  list(APPEND key_bytes "${byte}")
endforeach()
list(JOIN key_bytes " " key_bytes)
if(NOT readme MATCHES "gives the ${key_length} key bytes\n\n    ([0-9a-f ]+)\n")
  message(FATAL_ERROR "${README} lists no key bytes")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL key_bytes)
  string(APPEND failed "\n  the README lists the key bytes ${CMAKE_MATCH_1}; the program's are "
         "${key_bytes}")
endif()
code("${README}" "(perl -e 'print join[^\n]+) [0-9a-f]+" print_key)
example("${README}" "${print_key} ${SHIPPED_KEY}" printed)
if(NOT printed STREQUAL "${key_bytes}\n")
  string(APPEND failed "\n  the README's Perl one-liner gives the shipped key text the key "
         "bytes ${printed}")
endif()

foreach(document IN ITEMS "${README}" "${ARCHIVE_README}" "${DEB_README}")
  file(COPY_FILE "${WORK_DIR}/example_output" "${root_of_${document}}/encrypted_output.txt")
  code("${document}" "(perl -e 'my @k[^\n]+)" check)
  example("${document}" "${check}" printed)
  if(NOT printed STREQUAL flag)
    string(APPEND failed "\n  the Perl check of ${document} gives back \"${printed}\"")
  endif()
endforeach()

# The README's test command takes as many jobs as the machine has cores,
# unless the reader's settings say otherwise: run as written, with a cmake
# on PATH that shows what it is given.
code("${README}" "([^\n]*cmake --workflow --preset test)" test_command)
file(MAKE_DIRECTORY "${WORK_DIR}/shows")
file(WRITE "${WORK_DIR}/shows/cmake"
     "#!/bin/sh\necho \"$CTEST_PARALLEL_LEVEL $CMAKE_BUILD_PARALLEL_LEVEL $*\"\n")
file(CHMOD "${WORK_DIR}/shows/cmake" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run("nproc" "${WORK_DIR}" nproc)
string(STRIP "${out}" cores)
foreach(given IN ITEMS "" "3 5")
  set(env --unset=CTEST_PARALLEL_LEVEL --unset=CMAKE_BUILD_PARALLEL_LEVEL)
  set(expected "${cores} ${cores}")
  if(NOT given STREQUAL "")
    set(env CTEST_PARALLEL_LEVEL=3 CMAKE_BUILD_PARALLEL_LEVEL=5)
    set(expected "3 5")
  endif()
  run("the README's test command" "${clone}" "${CMAKE_COMMAND}" -E env ${env}
      "PATH=${WORK_DIR}/shows:$ENV{PATH}" sh -c "${test_command}")
  if(NOT out STREQUAL "${expected} --workflow --preset test\n")
    string(APPEND failed "\n  the README's test command, with \"${given}\" set, runs cmake with "
           "the jobs and words ${out}")
  endif()
endforeach()

# The man page's examples, by its reader, who has the program on PATH:
# each block of lines after "$ " runs as one, and the first block's output
# is the bytes that it shows after its commands.
set(root_of_man "${installed}")
set(path_of_man "${path_dir}:$ENV{PATH}")
file(READ "${SOURCE_DIR}/sample.1.in" man_page)
string(REGEX MATCH "\n\\.SH EXAMPLES\n.*\n\\.SH [A-Z]" examples "${man_page}")
string(REGEX MATCHALL "\n\\.EX\n[^\n]*(\n[^.][^\n]*)*\n\\.EE" blocks "${examples}")
list(LENGTH blocks count)
if(count LESS 2)
  message(FATAL_ERROR "the man page's EXAMPLES show ${count} blocks, not its two runs and a build")
endif()
foreach(index RANGE 1)
  list(GET blocks ${index} block)
  string(REPLACE "\\-" "-" block "${block}")
  string(REGEX MATCHALL "\n\\$ [^\n]+" commands "${block}")
  string(REGEX MATCHALL "\n [0-9a-f][0-9a-f][^\n]*" shown "${block}")
  list(TRANSFORM commands REPLACE "^\n\\$ " "")
  list(JOIN commands "\n" script)
  string(REPLACE ";" "" shown "${shown}")
  string(REGEX REPLACE "\n " "\n  " shown "${shown}")
  file(REMOVE_RECURSE "${tmp}" "${installed}/encrypted_output.txt")
  file(MAKE_DIRECTORY "${tmp}")
  example(man "${script}" printed)
  if(index EQUAL 0)
    string(REGEX REPLACE "^\n" "" shown "${shown}")
    string(APPEND shown "\n")
    string(REGEX REPLACE "(^|\n)  " "\\1 " shown "${shown}")
    if(NOT printed STREQUAL shown)
      string(APPEND failed "\n  the man page's first example prints\n${printed}not\n${shown}")
    endif()
  else()
    file(GLOB written "${tmp}/*/encrypted_output.txt")
    if(written STREQUAL "")
      string(APPEND failed "\n  the man page's second example wrote into no fresh directory")
    endif()
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "The READMEs' examples do not do what they say:${failed}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
