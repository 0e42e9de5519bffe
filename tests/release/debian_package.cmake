# Packages the build tree BUILD_DIR with CPack, with SOURCE_DATE_EPOCH set,
# and checks the Debian package DEB_NAME beside the archive, both named for
# the tree's processor: its fields, with the processor's Debian
# architecture and an extended description; exactly the expected files,
# owned by root, with their modes and the time of SOURCE_DATE_EPOCH; the
# same program as the archive's; the man page and changelog compressed; a
# copyright file that says no licence is granted; a README that says what
# the processor and the program are; its checksum beside it; the unpacked
# program run, writing the shipped key's bytes, and the unpacked man page
# read by man; and lintian's verdict: no error and no warning but the one
# that waits for a licence.
#
# cmake -DFACTS=... -DWORK_DIR=... -P debian_package.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

require_program(dpkg_deb dpkg-deb dpkg)
require_program(lintian lintian lintian)
require_program(man man man-db)
processor_fact(deb_architecture architecture)

set(epoch 1700000000)
file(MAKE_DIRECTORY "${WORK_DIR}/archive" "${WORK_DIR}/package")
run("cpack" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${epoch}"
    "${CMAKE_CPACK_COMMAND}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}")
expect_released("${WORK_DIR}")
set(package "${WORK_DIR}/${DEB_NAME}")
# The package's README's checksum command, as written, beside the package.
file(READ "${DEB_README}" deb_readme)
if(NOT deb_readme MATCHES "\n(sha256sum -c [^\n]+)\n")
  message(FATAL_ERROR "the package's README shows no checksum command")
endif()
run("${CMAKE_MATCH_1}" "${WORK_DIR}" sh -c "${CMAKE_MATCH_1}")
if(NOT out STREQUAL "${DEB_NAME}: OK\n")
  message(FATAL_ERROR "the package's README's checksum command, beside the package, says ${out}")
endif()

set(failed "")
run("dpkg-deb --field" "${WORK_DIR}" "${dpkg_deb}" --field "${package}")
set(fields "${out}")
foreach(field IN ITEMS "Package: sample" "Version: ${VERSION}" "Architecture: ${architecture}"
                       "Section: utils" "Priority: optional")
  if(NOT fields MATCHES "(^|\n)${field}\n")
    string(APPEND failed "\n  has no field \"${field}\"")
  endif()
endforeach()
if(NOT fields MATCHES "\nMaintainer: [^\n]+ <[^\n]+@[^\n]+>\n")
  string(APPEND failed "\n  names no maintainer with an address")
endif()
if(NOT fields MATCHES "\nInstalled-Size: [1-9][0-9]*\n")
  string(APPEND failed "\n  gives no installed size")
endif()
if(NOT fields MATCHES "\nDescription: [^\n]+\n( [^\n]+\n)+")
  string(APPEND failed "\n  has no extended description")
endif()
# The program holds the C library's code, so the package names the source
# of the Debian package that holds the library the compiler links; on
# the build machine's own processor, that is glibc.
run("finding the C library" "${WORK_DIR}" "${CXX_COMPILER}" -print-file-name=libc.a)
string(STRIP "${out}" libc)
file(REAL_PATH "${libc}" libc)
run("dpkg-query --search" "${WORK_DIR}" dpkg-query --search "${libc}")
string(REGEX REPLACE ": .*" "" libc_package "${out}")
run("dpkg-query --show" "${WORK_DIR}" dpkg-query --show
    "--showformat=\${source:Package} (= \${source:Version})" "${libc_package}")
set(built_using "${out}")
if(CROSS_TRIPLET STREQUAL "" AND NOT built_using MATCHES "^glibc ")
  message(FATAL_ERROR "${libc} is in ${libc_package}, whose source is not glibc: ${built_using}")
endif()
string(FIND "${fields}" "\nBuilt-Using: ${built_using}\n" at)
if(at EQUAL -1)
  string(APPEND failed "\n  does not name ${built_using} in Built-Using")
endif()
if(fields MATCHES "\nDepends:" AND STATIC)
  string(APPEND failed "\n  depends on packages, though its program is static")
endif()
# The fields, whole: those above and no other.
string(REGEX MATCHALL "(^|\n)[A-Za-z-]+:" names "${fields}")
list(TRANSFORM names REPLACE "^\n?([A-Za-z-]+):$" "\\1")
list(SORT names)
set(expected_names Architecture Built-Using Description Installed-Size Maintainer Package
                   Priority Section Version)
if(NOT names STREQUAL expected_names)
  string(APPEND failed "\n  has the fields ${names}, not ${expected_names}")
endif()

# Each entry as "mode owner path"; GNU tar's listing, which dpkg-deb shows.
run("dpkg-deb --contents" "${WORK_DIR}" "${dpkg_deb}" --contents "${package}")
# Installed-Size is what the files take, each counted in whole KiB.
string(REGEX MATCHALL "(^|\n)-[^ ]+ +[^ ]+ +[0-9]+ " sizes "${out}")
set(kibibytes 0)
foreach(entry IN LISTS sizes)
  string(REGEX REPLACE "^.* ([0-9]+) $" "\\1" size "${entry}")
  math(EXPR kibibytes "${kibibytes} + (${size} + 1023) / 1024")
endforeach()
if(NOT fields MATCHES "\nInstalled-Size: ${kibibytes}\n")
  string(APPEND failed "\n  does not give the ${kibibytes} KiB of its files as Installed-Size")
endif()
string(REGEX REPLACE " +[0-9]+ [-0-9]+ [:0-9]+ " " " listing "${out}")
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(expected
    "drwxr-xr-x root/root ./" "drwxr-xr-x root/root ./usr/" "drwxr-xr-x root/root ./usr/bin/"
    "-rwxr-xr-x root/root ./usr/bin/sample" "drwxr-xr-x root/root ./usr/share/"
    "drwxr-xr-x root/root ./usr/share/doc/" "drwxr-xr-x root/root ./usr/share/doc/sample/"
    "-rw-r--r-- root/root ./usr/share/doc/sample/README.md"
    "-rw-r--r-- root/root ./usr/share/doc/sample/changelog.gz"
    "-rw-r--r-- root/root ./usr/share/doc/sample/copyright")
if(STATIC)
  list(APPEND expected "drwxr-xr-x root/root ./usr/share/lintian/"
       "drwxr-xr-x root/root ./usr/share/lintian/overrides/"
       "-rw-r--r-- root/root ./usr/share/lintian/overrides/sample")
endif()
list(APPEND expected "drwxr-xr-x root/root ./usr/share/man/"
     "drwxr-xr-x root/root ./usr/share/man/man1/"
     "-rw-r--r-- root/root ./usr/share/man/man1/sample.1.gz")
if(NOT listing STREQUAL expected)
  list(JOIN listing "\n    " listing)
  list(JOIN expected "\n    " expected)
  string(APPEND failed "\n  holds\n    ${listing}\n  not\n    ${expected}")
endif()

run("dpkg-deb --extract" "${WORK_DIR}" "${dpkg_deb}" --extract "${package}" "${WORK_DIR}/package")
expect_release_readme("${WORK_DIR}/package/usr/share/doc/sample/README.md"
                      "${WORK_DIR}/package/usr/bin/sample" failed)
run("extracting the archive" "${WORK_DIR}/archive"
    "${CMAKE_COMMAND}" -E tar xzf "${WORK_DIR}/${ARCHIVE}.tar.gz")
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/package/usr/bin/sample"
                        "${WORK_DIR}/archive/${ARCHIVE}/bin/sample"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  string(APPEND failed "\n  holds another program than the archive's")
endif()
# The unpacked program runs, and man reads the unpacked page, as a user
# who unpacks the package without installing it would.
run("the unpacked sample" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env "OUTPUT_DIR=${WORK_DIR}"
    ${EMULATOR} "${WORK_DIR}/package/usr/bin/sample" "CTF{x0r_1s_n0t_crypt0}")
file(READ "${WORK_DIR}/encrypted_output.txt" bytes HEX)
if(NOT bytes STREQUAL "4139d8406ff482f7d45e36dd977a402f7014ee4f27b9")
  string(APPEND failed "\n  holds a program that writes ${bytes}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANPAGER=cat
                        "${man}" -l "${WORK_DIR}/package/usr/share/man/man1/sample.1.gz"
                RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE page)
if(NOT result EQUAL 0 OR NOT page MATCHES "\n +sample - encrypt a flag")
  string(APPEND failed "\n  holds a man page that man cannot read (${result}):\n${page}")
endif()
file(GLOB_RECURSE files "${WORK_DIR}/package/*")
foreach(file IN LISTS files)
  file(TIMESTAMP "${file}" time "%s" UTC)
  if(NOT time EQUAL epoch)
    string(APPEND failed "\n  has ${file} at ${time}, not at SOURCE_DATE_EPOCH ${epoch}")
  endif()
endforeach()
set(doc "${WORK_DIR}/package/usr/share/doc/sample")
foreach(compressed IN ITEMS "${doc}/changelog.gz" "${WORK_DIR}/package/usr/share/man/man1/sample.1.gz")
  execute_process(COMMAND gzip --test "${compressed}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(APPEND failed "\n  has no gzip stream in ${compressed}")
  endif()
endforeach()
file(READ "${doc}/copyright" copyright)
if(NOT copyright MATCHES "No licence has been granted")
  string(APPEND failed "\n  has a copyright file that does not say that no licence is granted")
endif()

# The one warning that waits for the owner's licence is left aside.
execute_process(COMMAND "${lintian}" --fail-on error,warning
                        --suppress-tags copyright-without-copyright-notice "${package}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  string(APPEND failed "\n  does not satisfy lintian:\n${out}")
endif()

if(failed)
  message(FATAL_ERROR "${package} fails these checks:${failed}")
endif()
