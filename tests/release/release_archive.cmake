# Packages the build tree BUILD_DIR with CPack, with SOURCE_DATE_EPOCH set,
# and checks the release archive ARCHIVE.tar.gz, named for the tree's
# processor beside the Debian package: exactly the expected entries in one
# folder named ARCHIVE, in sorted order and owned by 0:0 without names; a
# stripped program, static with STATIC on, that encrypts a flag to the
# exact bytes and has no .comment section; the man page with VERSION in its
# header; the archive's own README, which says what the processor and the
# program are; the time of every entry taken from SOURCE_DATE_EPOCH; the
# checksum beside it and the Debian package's; and the commands of the
# archive's README that run beside the archive or install from it, which
# its tests cannot run as it stands (tests/documents runs the rest). A
# cross-built program runs through the words of EMULATOR. The work goes
# when the checks pass, so that no stray archive is left in the tree.
#
# cmake -DFACTS=... -DWORK_DIR=... -P release_archive.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

set(epoch 1700000000)
file(MAKE_DIRECTORY "${WORK_DIR}/extracted")
set(release "${WORK_DIR}/build-release")
run("cpack" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${epoch}"
    "${CMAKE_CPACK_COMMAND}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${release}")
expect_released("${release}")
set(archive "${release}/${ARCHIVE}.tar.gz")

# GNU tar shows the owner by name where the archive records one.
run("listing the archive" "${WORK_DIR}" tar --list --verbose --gzip --file "${archive}")
string(REGEX REPLACE "\n$" "" listing "${out}")
string(REPLACE "\n" ";" listing "${listing}")
set(listed "")
foreach(line IN LISTS listing)
  if(NOT line MATCHES "^[-d][-rwx]+ 0/0 +[0-9]+ [-0-9]+ [:0-9]+ (.*[^/])/?$")
    message(FATAL_ERROR "not an entry of a plain file or folder owned by 0/0 "
                        "without names: ${line}")
  endif()
  list(APPEND listed "${CMAKE_MATCH_1}")
endforeach()
set(sorted ${listed})
list(SORT sorted)
if(NOT listed STREQUAL sorted)
  message(FATAL_ERROR "the archive's entries are not in sorted order:\n  ${listed}")
endif()
set(expected README.md bin bin/sample share share/man share/man/man1 share/man/man1/sample.1)
list(TRANSFORM expected PREPEND "${ARCHIVE}/")
list(PREPEND expected "${ARCHIVE}")
if(NOT listed STREQUAL expected)
  message(FATAL_ERROR "the archive holds\n  ${listed}\nnot\n  ${expected}")
endif()

run("extracting the archive" "${WORK_DIR}/extracted"
    "${CMAKE_COMMAND}" -E tar xzf "${archive}")
set(top "${WORK_DIR}/extracted/${ARCHIVE}")

run("readelf" "${WORK_DIR}" "${READELF}" --wide --section-headers --program-headers "${top}/bin/sample")
if(out MATCHES "\\.symtab")
  message(FATAL_ERROR "bin/sample is not stripped")
endif()
if(STATIC AND out MATCHES "\n +INTERP ")
  message(FATAL_ERROR "bin/sample is not static")
endif()
if(out MATCHES "\\.comment")
  message(FATAL_ERROR "bin/sample keeps the compilers' .comment section")
endif()

# The shipped key makes these bytes of this flag.
run("bin/sample" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env "OUTPUT_DIR=${WORK_DIR}"
    ${EMULATOR} "${top}/bin/sample" "CTF{x0r_1s_n0t_crypt0}")
file(READ "${WORK_DIR}/encrypted_output.txt" bytes HEX)
if(NOT bytes STREQUAL "4139d8406ff482f7d45e36dd977a402f7014ee4f27b9")
  message(FATAL_ERROR "bin/sample wrote ${bytes}")
endif()

file(STRINGS "${top}/share/man/man1/sample.1" header LIMIT_COUNT 1)
if(NOT header MATCHES "^\\.TH SAMPLE 1 .*\"sample ${VERSION}\"")
  message(FATAL_ERROR "the man page's header does not carry version ${VERSION}: ${header}")
endif()
run("comparing the README" "${WORK_DIR}" "${CMAKE_COMMAND}" -E compare_files
    "${top}/README.md" "${ARCHIVE_README}")
set(failed "")
expect_release_readme("${top}/README.md" "${top}/bin/sample" failed)
if(failed)
  message(FATAL_ERROR "The archive's README says what is not so:${failed}")
endif()
# Beside each file, its checksum as sha256sum -c reads it, naming the file
# bare, so that it checks wherever the two are together.
set(released "${ARCHIVE}.tar.gz")
if(NOT DEB_NAME STREQUAL "")
  list(APPEND released "${DEB_NAME}")
endif()
foreach(file IN LISTS released)
  file(SHA256 "${release}/${file}" sum)
  file(READ "${release}/${file}.sha256" checksum)
  if(NOT checksum STREQUAL "${sum}  ${file}\n")
    message(FATAL_ERROR "${file}.sha256 holds \"${checksum}\", not the line \"${sum}  ${file}\"")
  endif()
endforeach()
# The archive's README, run as written where it means something: its man
# command in the unpacked folder, its checksum command beside the archive;
# its install lines name files that the folder holds.
file(READ "${top}/README.md" archive_readme)
if(NOT archive_readme MATCHES "`(man [^`]+)`")
  message(FATAL_ERROR "the archive's README shows no man command")
endif()
set(man_command "${CMAKE_MATCH_1}")
require_program(MAN man man-db ", and the archive's README runs it")
run("${man_command}" "${top}" "${CMAKE_COMMAND}" -E env MANPAGER=cat PAGER=cat MANWIDTH=80
    sh -c "${man_command}")
if(NOT out MATCHES "sample - ")
  message(FATAL_ERROR "${man_command}, in the unpacked archive, shows no man page:\n${out}")
endif()
string(REGEX MATCHALL "\ninstall -D -m [0-7]+ [^\n]+" installs "${archive_readme}")
if(installs STREQUAL "")
  message(FATAL_ERROR "the archive's README shows no install line")
endif()
set(targets "")
foreach(install IN LISTS installs)
  string(REGEX REPLACE "^.* ([^ ]+) ([^ ]+)$" "\\1;\\2" install "${install}")
  list(GET install 0 installed)
  list(GET install 1 target)
  list(APPEND targets "${target}")
  if(NOT EXISTS "${top}/${installed}")
    message(FATAL_ERROR "the archive's README installs ${installed}, which the archive lacks")
  endif()
endforeach()
# Its uninstall line removes what the install lines put there, and nothing else.
if(NOT archive_readme MATCHES "\nrm -f ([^\n]+)\n")
  message(FATAL_ERROR "the archive's README shows no uninstall line")
endif()
string(REPLACE " " ";" removed "${CMAKE_MATCH_1}")
if(NOT removed STREQUAL targets)
  message(FATAL_ERROR "the archive's README removes ${removed}, but installs ${targets}")
endif()
if(NOT archive_readme MATCHES "\n(sha256sum -c [^\n]+)\n")
  message(FATAL_ERROR "the archive's README shows no checksum command")
endif()
run("${CMAKE_MATCH_1}" "${release}" sh -c "${CMAKE_MATCH_1}")
if(NOT out STREQUAL "${ARCHIVE}.tar.gz: OK\n")
  message(FATAL_ERROR "the archive's README's checksum command, beside the archive, says ${out}")
endif()
expect_times("${archive}" ${epoch} "SOURCE_DATE_EPOCH")
