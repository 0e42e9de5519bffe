# Builds the project as the README's packagers' section says a
# distribution does: build type None, a prefix of /usr, the GNU install
# directories set to places of the packager's own, a dynamic program, and
# CXXFLAGS, CPPFLAGS and LDFLAGS from the environment at the first
# configure. Then expects, in the compile command of sample.cpp, the
# packager's words (CPPFLAGS after CXXFLAGS, as debhelper passes them) in
# their order and before the project's hardening, which follows them and
# so wins (the packager's -fno-stack-protector is undone); no optimisation
# and no _FORTIFY_SOURCE but the packager's; the link to have taken
# LDFLAGS (its map file is written); and DESTDIR and the install
# directories to put the program and its man page there, and nothing else.
# And, where the program needs a version GLIBC_ABI_* of the C library, as
# packed relocations make it, that a setting's help names it and the glibc
# release that defines it.
#
# cmake -DFACTS=... -DWORK_DIR=... -P packager_build.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

set(build "${WORK_DIR}/build")
set(stage "${WORK_DIR}/stage")
# dpkg-buildflags puts _FORTIFY_SOURCE in CPPFLAGS, which debhelper adds
# after CXXFLAGS.
set(cxxflags_words -O2 -g -DSAMPLE_PACKAGER_MARK=1 -fno-stack-protector)
set(cppflags_words -D_FORTIFY_SOURCE=2)
set(packager_words ${cxxflags_words} ${cppflags_words})
list(JOIN cxxflags_words " " cxxflags)
list(JOIN cppflags_words " " cppflags)
# A folder whose name holds a space, as a packager's path may.
set(map "${WORK_DIR}/packager files/sample.map")
file(MAKE_DIRECTORY "${WORK_DIR}/packager files")
inner_configure(configure)
# LDFLAGS reaches the link command's shell as it stands, so the path is
# quoted there, as a packager quotes a path that may hold a space. The
# test tree's own settings, which inner_configure gives, make a static
# build with a package; a dynamic one turns off what needs it.
# The packager's flags go after the words that keep the caller's out.
list(FIND configure "--unset=LDFLAGS" at)
if(at EQUAL -1)
  message(FATAL_ERROR "inner_configure() no longer keeps the caller's flags out: ${configure}")
endif()
math(EXPR at "${at} + 1")
list(INSERT configure ${at} "CXXFLAGS=${cxxflags}" "CPPFLAGS=${cppflags}" "LDFLAGS=-Wl,-Map='${map}'")
run("the packager's configure" "${WORK_DIR}"
    ${configure} -S "${SOURCE_DIR}" -B "${build}" -DCMAKE_BUILD_TYPE=None
    -DCMAKE_INSTALL_PREFIX=/usr -DSAMPLE_STATIC=OFF -DSAMPLE_STATIC_PIE=OFF
    -DSAMPLE_DEBIAN_PACKAGE=OFF -DCMAKE_INSTALL_BINDIR=games
    -DCMAKE_INSTALL_MANDIR=share/packaged-man)

set(failed "")
file(READ "${build}/compile_commands.json" json)
string(JSON count LENGTH "${json}")
set(words "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON file GET "${json}" ${index} file)
  if(file STREQUAL "${SOURCE_DIR}/sample.cpp")
    string(JSON command GET "${json}" ${index} command)
    separate_arguments(words UNIX_COMMAND "${command}")
  endif()
endforeach()
if(words STREQUAL "")
  message(FATAL_ERROR "the packager's tree records no compile of ${SOURCE_DIR}/sample.cpp")
endif()

# The packager's words, in order, each before the first hardening flag.
list(FIND words -fstack-protector-strong hardening_at)
if(hardening_at EQUAL -1)
  string(APPEND failed "\n  the compile lacks the project's -fstack-protector-strong")
endif()
set(previous -1)
foreach(word IN LISTS packager_words)
  list(FIND words "${word}" at)
  if(at EQUAL -1)
    string(APPEND failed "\n  the compile lacks the packager's ${word}")
  elseif(at LESS previous)
    string(APPEND failed "\n  the compile has the packager's ${word} out of their order")
  elseif(at GREATER hardening_at)
    string(APPEND failed "\n  the compile has the packager's ${word} after the project's hardening")
  endif()
  set(previous ${at})
endforeach()
# The project's own optimisation or fortify words would stand beside the
# packager's.
foreach(word IN LISTS words)
  if(word MATCHES "^-O" AND NOT word STREQUAL "-O2")
    string(APPEND failed "\n  the compile has ${word}, an optimisation of the build type's own")
  endif()
  if(word MATCHES "^-[DU]_FORTIFY_SOURCE(=|$)" AND NOT word STREQUAL "-D_FORTIFY_SOURCE=2")
    string(APPEND failed "\n  the compile has ${word}, where _FORTIFY_SOURCE is the packager's")
  endif()
endforeach()

run("the packager's build" "${WORK_DIR}" "${CMAKE_COMMAND}" --build "${build}" --target sample)
if(NOT EXISTS "${map}")
  string(APPEND failed "\n  the link did not take LDFLAGS, which ask for ${map}")
endif()
# What packed relocations ask of the C library where the program runs
# stands in their setting's help, which a packager reads: each version
# GLIBC_ABI_* that the program needs, with the glibc release that defines
# it, which in the C library's version definitions is the last GLIBC_2.N
# before it.
run("readelf" "${WORK_DIR}" "${READELF}" --wide --version-info "${build}/sample")
string(REGEX REPLACE "^.*Version needs section" "" needs "${out}")
string(REGEX MATCHALL "Name: GLIBC_ABI_[A-Za-z0-9_]+" needs "${needs}")
list(TRANSFORM needs REPLACE "^Name: " "")
# Packed, the relocations are such a need, as their help says.
run("readelf" "${WORK_DIR}" "${READELF}" --wide --dynamic "${build}/sample")
if(out MATCHES "\\(RELR\\)" AND needs STREQUAL "")
  string(APPEND failed "\n  the program packs its relocations and needs no GLIBC_ABI_* version, "
         "as the help of SAMPLE_PACK_RELOCATIONS says that it does")
endif()
if(NOT needs STREQUAL "")
  execute_process(COMMAND "${CXX_COMPILER}" -print-file-name=libc.so.6
                  OUTPUT_VARIABLE libc OUTPUT_STRIP_TRAILING_WHITESPACE)
  run("readelf" "${WORK_DIR}" "${READELF}" --wide --version-info "${libc}")
  string(REGEX REPLACE "Version needs section.*" "" definitions "${out}")
  string(REGEX MATCHALL "Name: [^ \n]+" definitions "${definitions}")
  run("cmake -N -LH" "${WORK_DIR}" "${CMAKE_COMMAND}" -N -LH "${build}")
  string(REGEX MATCHALL "\n// [^\n]*" helps "\n${out}")
  foreach(need IN LISTS needs)
    set(release "")
    foreach(definition IN LISTS definitions)
      if(definition MATCHES "^Name: GLIBC_(2\\.[0-9]+)$")
        set(release "${CMAKE_MATCH_1}")
      elseif(definition STREQUAL "Name: ${need}")
        break()
      endif()
    endforeach()
    if(NOT "Name: ${need}" IN_LIST definitions OR release STREQUAL "")
      string(APPEND failed "\n  ${libc} defines no ${need} after a GLIBC_2.N, which the program "
             "needs")
    elseif(NOT helps MATCHES "glibc ([0-9.]+) or later \\(${need}\\)")
      string(APPEND failed "\n  the program needs ${need}, which no setting's help names as "
             "\"glibc ${release} or later (${need})\"")
    elseif(NOT CMAKE_MATCH_1 STREQUAL release)
      string(APPEND failed "\n  a setting's help says that ${need} is of glibc ${CMAKE_MATCH_1}, "
             "where ${libc} defines it in ${release}")
    endif()
  endforeach()
endif()

run("the packager's install" "${WORK_DIR}" "${CMAKE_COMMAND}" -E env "DESTDIR=${stage}"
    "${CMAKE_COMMAND}" --install "${build}")
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
list(SORT installed)
if(NOT installed STREQUAL "usr/games/sample;usr/share/packaged-man/man1/sample.1")
  string(APPEND failed "\n  the install put under DESTDIR: ${installed}")
endif()

if(failed)
  message(FATAL_ERROR "The packager's build breaks these promises:${failed}")
endif()
