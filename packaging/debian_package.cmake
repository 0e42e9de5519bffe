# Makes the Debian package from the files that CPack staged for the
# archive, so that both hold the same program: usr/bin/sample, the man page
# compressed, and in usr/share/doc/sample the package's README, a copyright
# file and the changelog, the package's own files from debian/. Every file takes the staged files' time and a
# mode that does not depend on the umask, and dpkg-deb packs them owned by
# root, sorted, with SOURCE_DATE_EPOCH set to that time and one compressor
# thread, so that two packagings give the same bytes. Included by
# repack_archive.cmake with `staged` set.

include("${CMAKE_CURRENT_LIST_DIR}/commands.cmake")

file(TIMESTAMP "${staged}/bin/sample" epoch "%s" UTC)
get_filename_component(staged_parent "${staged}" DIRECTORY)
set(root "${staged_parent}/debian-package")
set(doc "${root}/usr/share/doc/sample")
file(REMOVE_RECURSE "${root}")
file(MAKE_DIRECTORY "${root}/DEBIAN" "${root}/usr/bin" "${root}/usr/share/man/man1" "${doc}")

file(COPY_FILE "${staged}/bin/sample" "${root}/usr/bin/sample")
run_into("${root}/usr/share/man/man1/sample.1.gz" gzip -9 -n -c "${staged}/share/man/man1/sample.1")
file(COPY_FILE "${CPACK_SAMPLE_DEB_README}" "${doc}/README.md")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/debian/copyright" "${doc}/copyright")
# A native package's changelog: this version, dated at the commit.
execute_process(COMMAND date -u -R -d "@${epoch}" OUTPUT_VARIABLE date RESULT_VARIABLE result
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "date cannot read the time ${epoch}")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in" "${staged_parent}/changelog"
               @ONLY)
run_into("${doc}/changelog.gz" gzip -9 -n -c "${staged_parent}/changelog")
file(READ "${CPACK_SAMPLE_DEB_OVERRIDES}" overrides)
if(NOT overrides STREQUAL "")
  file(WRITE "${root}/usr/share/lintian/overrides/sample" "${overrides}")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/usr/*")
list(SORT files)
set(kibibytes 0)
set(md5sums "")
foreach(file IN LISTS files)
  file(SIZE "${root}/${file}" size)
  math(EXPR kibibytes "${kibibytes} + (${size} + 1023) / 1024")
  file(MD5 "${root}/${file}" md5)
  string(APPEND md5sums "${md5}  ${file}\n")
endforeach()
file(WRITE "${root}/DEBIAN/md5sums" "${md5sums}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/control.in" "${root}/DEBIAN/control" @ONLY)

run(find "${root}" -type d -exec chmod 0755 {} +)
run(find "${root}" -type f -exec chmod 0644 {} +)
run(chmod 0755 "${root}/usr/bin/sample")
run(find "${root}" -exec touch -h -d "@${epoch}" {} +)

set(package "${CPACK_PACKAGE_DIRECTORY}/${CPACK_SAMPLE_DEB_NAME}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${epoch}"
                        "${CPACK_SAMPLE_DPKG_DEB}" --root-owner-group --threads-max=1 -Zxz
                        --build "${root}" "${package}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb failed to make ${package}: ${err}")
endif()
