# Installation, and the release: an archive of one folder of its own
# name, holding the stripped program, its man page and a README for whoever
# unpacks it; a Debian package of the same files; and a .sha256 file beside
# each.

include_guard(GLOBAL)
include(Options)
include(Hardening)
include(GNUInstallDirs)

install(TARGETS sample RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_BINARY_DIR}/sample.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The release's files are named for the processor that the tree is built
# for, and its READMEs name it in words of their own.
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" sample_platform)
set(sample_archive_name "${PROJECT_NAME}-${PROJECT_VERSION}-${sample_platform}")
set(sample_processor_names
    x86_64 "x86-64" aarch64 "64-bit ARM (aarch64)" armhf "32-bit ARM with hard float (armhf)"
    i686 "32-bit x86 (i686)" riscv64 "64-bit RISC-V (riscv64)"
    ppc64le "64-bit little-endian POWER (ppc64le)" s390x "IBM Z (s390x)"
    mips64el "64-bit little-endian MIPS (mips64el)")
list(FIND sample_processor_names "${CMAKE_SYSTEM_PROCESSOR}" index)
set(sample_processor_text "${CMAKE_SYSTEM_PROCESSOR}")
if(index GREATER_EQUAL 0)
  math(EXPR index "${index} + 1")
  list(GET sample_processor_names ${index} sample_processor_text)
endif()
# The kinds of this build that the release's files differ by: how the
# program is linked, and its control-flow protection's flag.
if(NOT SAMPLE_STATIC)
  set(sample_link_kind dynamic)
elseif(NOT SAMPLE_STATIC_PIE)
  set(sample_link_kind static)
else()
  set(sample_link_kind static-pie)
endif()
set(sample_control_flow_kind "${sample_control_flow_flag}")
if(sample_control_flow_kind STREQUAL "")
  set(sample_control_flow_kind no-control-flow-protection)
endif()

# sample_from_template(template out kinds...): out made from the
# packaging folder's template, with its @VARIABLES@ replaced. A line of
# the template that opens with a kind in brackets, "[static] ", is kept,
# without it, where that kind is among kinds, and left out elsewhere.
function(sample_from_template template out)
  set(template "${PROJECT_SOURCE_DIR}/packaging/${template}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${template}")
  file(READ "${template}" text)
  list(JOIN ARGN "|" kinds)
  string(REGEX REPLACE "\n\\[(${kinds})\\] ?" "\n" text "\n${text}")
  string(REGEX REPLACE "\n\\[[-a-z=]+\\][^\n]*" "" text "${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  file(CONFIGURE OUTPUT "${out}" CONTENT "${text}" @ONLY)
endfunction()

set(sample_deb_maintainer "sample maintainers <maintainers@sample.invalid>")
set(SAMPLE_DEB_MAINTAINER "${sample_deb_maintainer}" CACHE STRING
    "The Debian package's Maintainer field")
# A value that differs from the default was given, and a tree without the
# package does not use it.
if(NOT SAMPLE_DEBIAN_PACKAGE AND NOT SAMPLE_DEB_MAINTAINER STREQUAL sample_deb_maintainer)
  message(STATUS "SAMPLE_DEB_MAINTAINER is not used, as SAMPLE_DEBIAN_PACKAGE is OFF")
endif()
# The Debian architecture of the target, which CMake's processor name
# does not give, and the package's name. A program linked statically with
# the C library carries its code, whose licence (the LGPL) asks that its
# source go with it, so Debian's policy asks the package to name that
# source package in Built-Using: the one that built the package which
# holds the C library that the compiler links.
set(sample_deb_name "")
set(sample_deb_architecture "")
set(sample_deb_built_using "")
if(SAMPLE_DEBIAN_PACKAGE)
  find_program(SAMPLE_DPKG_DEB dpkg-deb)
  find_program(SAMPLE_DPKG_ARCHITECTURE dpkg-architecture)
  find_program(SAMPLE_DPKG_QUERY dpkg-query)
  # What configure finds is no setting: advanced, so that cmake -N -LH
  # lists the settings alone.
  mark_as_advanced(SAMPLE_DPKG_DEB SAMPLE_DPKG_ARCHITECTURE SAMPLE_DPKG_QUERY)
  if(NOT SAMPLE_DPKG_DEB OR NOT SAMPLE_DPKG_ARCHITECTURE OR NOT SAMPLE_DPKG_QUERY
     OR NOT CMAKE_LIBRARY_ARCHITECTURE)
    message(FATAL_ERROR "SAMPLE_DEBIAN_PACKAGE needs dpkg-deb, dpkg-query and "
                        "dpkg-architecture (on Debian: apt-get install dpkg-dev); configure with "
                        "-DSAMPLE_DEBIAN_PACKAGE=OFF to make no Debian package.")
  endif()
  execute_process(COMMAND "${SAMPLE_DPKG_ARCHITECTURE}" -t "${CMAKE_LIBRARY_ARCHITECTURE}"
                          -qDEB_TARGET_ARCH
                  RESULT_VARIABLE result OUTPUT_VARIABLE sample_deb_architecture ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libc.a
                  OUTPUT_VARIABLE libc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(IS_ABSOLUTE "${libc}" AND EXISTS "${libc}")
    file(REAL_PATH "${libc}" libc)
    execute_process(COMMAND "${SAMPLE_DPKG_QUERY}" --search "${libc}"
                    OUTPUT_VARIABLE owner ERROR_QUIET)
    if(owner MATCHES "^([^:,]+)(:[^:,]+)?: ")
      execute_process(COMMAND "${SAMPLE_DPKG_QUERY}" --show
                              "--showformat=\${source:Package} (= \${source:Version})"
                              "${CMAKE_MATCH_1}${CMAKE_MATCH_2}"
                      OUTPUT_VARIABLE sample_deb_built_using ERROR_QUIET)
    endif()
  endif()
  if(NOT result EQUAL 0 OR sample_deb_architecture STREQUAL "")
    message(FATAL_ERROR "dpkg-architecture knows no Debian architecture for "
                        "${CMAKE_LIBRARY_ARCHITECTURE}; configure with "
                        "-DSAMPLE_DEBIAN_PACKAGE=OFF to make no Debian package.")
  endif()
  if(sample_deb_built_using STREQUAL "")
    message(FATAL_ERROR "No installed Debian package holds the C library that the compiler "
                        "links (${libc}), whose source the package must name in Built-Using; "
                        "configure with -DSAMPLE_DEBIAN_PACKAGE=OFF to make no Debian package.")
  endif()
  set(sample_deb_name "${PROJECT_NAME}_${PROJECT_VERSION}_${sample_deb_architecture}.deb")
endif()

# What lintian takes for a fault in a static program, and DESIGN.md says
# why it is not.
sample_from_template(debian/lintian-overrides.in
                     "${PROJECT_BINARY_DIR}/packaging/debian/lintian-overrides"
                     ${sample_link_kind})

# The READMEs of the archive and the package: what the program does, how
# to run it and read its messages, and what this build is for. The
# archive's goes into the archive only, beside bin and share.
set(sample_release_file "${sample_archive_name}.tar.gz")
set(sample_command bin/sample)
set(sample_man_command "man ./share/man/man1/sample.1")
sample_from_template(README.md.in "${PROJECT_BINARY_DIR}/packaging/archive/README.md"
                     archive ${sample_link_kind} ${sample_control_flow_kind})
set(sample_release_file "${sample_deb_name}")
set(sample_command sample)
set(sample_man_command "man sample")
sample_from_template(README.md.in "${PROJECT_BINARY_DIR}/packaging/debian/README.md"
                     package ${sample_link_kind} ${sample_control_flow_kind})
install(FILES "${PROJECT_BINARY_DIR}/packaging/archive/README.md" DESTINATION .
        COMPONENT archive_readme EXCLUDE_FROM_ALL)

# The archive's bytes depend only on the commit: the staged files take the
# time of SOURCE_DATE_EPOCH or of the commit (where neither gives one,
# packaging stops), and modes that do not depend on the umask; GNU
# tar then packs them again in sorted order and owned by 0:0 without
# names, whoever packs them on whatever file system, into a gzip stream
# that carries no time.
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_FILE_NAME "${sample_archive_name}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};archive_readme;/")
set(CPACK_SAMPLE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_SAMPLE_DEB_NAME "${sample_deb_name}")
set(CPACK_SAMPLE_DEB_ARCHITECTURE "${sample_deb_architecture}")
set(CPACK_SAMPLE_DEB_BUILT_USING "${sample_deb_built_using}")
set(CPACK_SAMPLE_DEB_README "${PROJECT_BINARY_DIR}/packaging/debian/README.md")
set(CPACK_SAMPLE_DEB_MAINTAINER "${SAMPLE_DEB_MAINTAINER}")
set(CPACK_SAMPLE_DEB_OVERRIDES "${PROJECT_BINARY_DIR}/packaging/debian/lintian-overrides")
set(CPACK_SAMPLE_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_SAMPLE_DPKG_DEB "${SAMPLE_DPKG_DEB}")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/normalize_staged_files.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/repack_archive.cmake")
include(CPack)
