# Configures trees like the one that runs the test to show that each
# setting does what it is asked or stops. CASE says which:
#
#   unknown-values: a value that a setting does not know stops configure,
#     which names the setting and the values that it knows.
#   toolchain-limits: a setting that this processor's toolchain, as
#     Debian packages it, cannot honour stops configure, which names the
#     setting and the value that would work.
#   refused-links, refused-flags: so does one that a native x86_64
#     compiler cannot honour, made up as one that refuses the words of a
#     static link, or the flags of the hardening.
#   conflicts: a dependent setting given ON where what it needs does not
#     hold stops configure, which names the settings that conflict, also
#     through a preset; a cross triplet without the cross toolchain file
#     stops, and so do the fuzz targets without clang.
#   defaults-follow: a setting only defaulted follows the others, and
#     configure says so, at the first configure and the next.
#   unapplied-said: a fortify level that the build type or the sanitizers
#     do not apply, a maintainer without the package and GoogleTest's
#     sources beside an installed GoogleTest are said.
#   probe-reruns: a tree configured once is configured again with a linker
#     that cannot pack relocations (gold): the probe runs again, and
#     configure stops, where a cached answer would let it through.
#   listing: every setting that the project's files declare, as each
#     file that configure reads is itself read, is in the cache and listed
#     by cmake -N -LH with its own help text, given or not; a setting that
#     follows others says in its help what its value AUTO does; and what
#     configure finds, which is no setting, is not listed.
#
# cmake -DFACTS=... -DWORK_DIR=... -DCASE=... -P settings.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR CASE)
inner_configure(configure)

set(build "${WORK_DIR}/build")
set(failed "")
# A dynamic build, from the settings of this tree, which inner_configure
# gives: what needs a static one is turned off with it.
set(dynamic -DSAMPLE_STATIC=OFF -DSAMPLE_STATIC_PIE=OFF -DSAMPLE_DEBIAN_PACKAGE=OFF)

# expect_stop(SAYS pattern WITH option...): configure with the options
# must stop and say what pattern matches. The keywords keep the pattern
# whole: a second string would be a word that nothing takes, and stop. Each
# case but a probe's rerun starts from an empty tree, so that no value of
# an earlier one stays in the cache.
function(expect_stop)
  cmake_parse_arguments(PARSE_ARGV 0 stop "" "SAYS" "WITH")
  if(DEFINED stop_UNPARSED_ARGUMENTS OR NOT DEFINED stop_WITH)
    message(FATAL_ERROR "expect_stop(SAYS pattern WITH option...), not ${ARGV}")
  endif()
  pattern_given(expect_stop "${stop_SAYS}")
  set(pattern "${stop_SAYS}")
  if(NOT CASE STREQUAL "probe-reruns")
    file(REMOVE_RECURSE "${build}")
  endif()
  execute_process(COMMAND ${configure} -S "${SOURCE_DIR}" -B "${build}" ${stop_WITH}
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake folds the lines of its messages.
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(result EQUAL 0)
    string(APPEND failed "\n  configure with ${stop_WITH} went through")
  elseif(NOT folded MATCHES "${pattern}")
    string(APPEND failed "\n  configure with ${stop_WITH} did not say \"${pattern}\":\n${output}")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "unknown-values")
  set(boolean "a boolean \\(ON, TRUE, YES, 1 or OFF, FALSE, NO, 0\\), not \"maybe\"")
  # The settings as this tree's cache holds them, so that a new one is
  # tried as it is declared: each boolean, and each that follows others,
  # whose values are AUTO, ON and OFF. SAMPLE_REQUIRE_ALL is the harness's
  # own to give, and an environment variable wins over it
  # (Strictness.HasNoWayRound.*).
  file(STRINGS "${BUILD_DIR}/CMakeCache.txt" cache
       REGEX "^SAMPLE_[A-Z_]+(:BOOL=|-STRINGS:INTERNAL=)")
  set(booleans "")
  set(following "")
  foreach(entry IN LISTS cache)
    if(entry MATCHES "^(SAMPLE_[A-Z_]+):BOOL=" AND NOT CMAKE_MATCH_1 STREQUAL "SAMPLE_REQUIRE_ALL")
      list(APPEND booleans "${CMAKE_MATCH_1}")
    elseif(entry MATCHES "^(SAMPLE_[A-Z_]+)-STRINGS:INTERNAL=AUTO;ON;OFF$")
      list(APPEND following "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(booleans STREQUAL "" OR following STREQUAL "")
    message(FATAL_ERROR "${BUILD_DIR}/CMakeCache.txt was misread: booleans \"${booleans}\", "
                        "settings that follow others \"${following}\"")
  endif()
  foreach(setting IN LISTS booleans)
    expect_stop(SAYS "${setting} must be ${boolean}" WITH "-D${setting}=maybe")
  endforeach()
  foreach(setting IN LISTS following)
    expect_stop(SAYS "${setting} must be AUTO or ${boolean}" WITH "-D${setting}=maybe")
  endforeach()
  expect_stop(SAYS "SAMPLE_FORTIFY_LEVEL must be one of 0, 1, 2, 3, not \"4\""
              WITH -DSAMPLE_FORTIFY_LEVEL=4)
elseif(CASE MATCHES "^refused-(links|flags)$")
  # A compiler that refuses one word stands for a toolchain that lacks what
  # the word needs, and each stop must name the setting that works for
  # what is missing. It wraps this machine's own compiler, which a cross
  # toolchain file would put aside.
  if(NOT PROCESSOR STREQUAL "x86_64" OR NOT EMULATOR STREQUAL "")
    message(FATAL_ERROR "CASE ${CASE} wraps the native x86_64 compiler, and this tree is "
                        "${PROCESSOR} under \"${EMULATOR}\"")
  endif()
  if(CASE STREQUAL "refused-links")
    set(refusals "-static-pie" "-static-pie|-static")
  else()
    set(refusals "-fcf-protection" "-D_FORTIFY_SOURCE=3")
  endif()
  foreach(refused IN LISTS refusals)
    string(MAKE_C_IDENTIFIER "${refused}" name)
    set(compiler_${name} "${WORK_DIR}/refusing${name}")
    # A static PIE alone is refused as the linker refuses it where the C
    # library lacks its start-up code.
    set(complaint "refused: $word")
    if(refused STREQUAL "-static-pie")
      set(complaint "/usr/bin/ld: cannot find rcrt1.o: No such file or directory")
    endif()
    file(WRITE "${compiler_${name}}" "#!/bin/sh
for word; do case $word in ${refused}) echo \"${complaint}\" >&2; exit 1;; esac; done
exec '${CXX_COMPILER}' \"$@\"
")
    file(CHMOD "${compiler_${name}}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endforeach()
  if(CASE STREQUAL "refused-links")
    # Static whatever this tree is, as a sanitized one is not.
    set(static_pie -DSAMPLE_SANITIZE=OFF -DSAMPLE_STATIC=ON -DSAMPLE_STATIC_PIE=ON)
    set(fixed_address -DSAMPLE_SANITIZE=OFF -DSAMPLE_STATIC=ON -DSAMPLE_STATIC_PIE=OFF
                      -DSAMPLE_PACK_RELOCATIONS=OFF)
    expect_stop(SAYS "lacks its start-up code \\(rcrt1.o\\); configure with -DSAMPLE_STATIC_PIE=OFF"
                WITH "-DCMAKE_CXX_COMPILER=${compiler__static_pie}" ${static_pie})
    expect_stop(SAYS "needs the static C and C\\+\\+ libraries; configure with -DSAMPLE_STATIC=OFF"
                WITH "-DCMAKE_CXX_COMPILER=${compiler__static_pie__static}" ${static_pie})
    # A linker that refuses a static PIE, as gold does, is named with its
    # own words, and the fixed address that it can link is what works.
    expect_stop(SAYS "\\(-static-pie\\): the link says \"[^\"]*ld.gold: --no-dynamic-linker: unknown option\"; configure with -DSAMPLE_STATIC_PIE=OFF"
                WITH ${static_pie} -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold)
    expect_stop(SAYS "needs the static C and C\\+\\+ libraries; configure with -DSAMPLE_STATIC=OFF"
                WITH "-DCMAKE_CXX_COMPILER=${compiler__static_pie__static}" ${fixed_address})
  else()
    expect_stop(SAYS "does not accept -fcf-protection; configure with -DSAMPLE_CONTROL_FLOW_PROTECTION=OFF"
                WITH "-DCMAKE_CXX_COMPILER=${compiler__fcf_protection}")
    # A C library that stops at level 2 stops an optimised build, and no
    # other, which never applies the level.
    expect_stop(SAYS "does not honour _FORTIFY_SOURCE=3; configure with -DSAMPLE_FORTIFY_LEVEL=2"
                WITH "-DCMAKE_CXX_COMPILER=${compiler__D_FORTIFY_SOURCE_3}"
                     -DCMAKE_BUILD_TYPE=Release)
    foreach(build_type IN ITEMS None Debug)
      file(REMOVE_RECURSE "${build}")
      execute_process(COMMAND ${configure} -S "${SOURCE_DIR}" -B "${build}"
                              "-DCMAKE_CXX_COMPILER=${compiler__D_FORTIFY_SOURCE_3}"
                              "-DCMAKE_BUILD_TYPE=${build_type}"
                      WORKING_DIRECTORY "${WORK_DIR}"
                      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
      if(NOT result EQUAL 0)
        string(APPEND failed "\n  a ${build_type} build stops over a fortify level that it never "
               "applies:\n${output}")
      endif()
    endforeach()
  endif()
elseif(CASE STREQUAL "toolchain-limits")
  # What each processor's toolchain, as Debian packages it, cannot do.
  if(PROCESSOR MATCHES "^(armhf|riscv64|ppc64le|s390x|mips64el)$")
    expect_stop(SAYS "cannot link a static position-independent executable .*configure with -DSAMPLE_STATIC_PIE=OFF"
                WITH -DSAMPLE_STATIC=ON -DSAMPLE_STATIC_PIE=ON)
    expect_stop(SAYS "No control-flow protection is known for ${PROCESSOR}; configure with -DSAMPLE_CONTROL_FLOW_PROTECTION=OFF"
                WITH -DSAMPLE_CONTROL_FLOW_PROTECTION=ON)
  elseif(PROCESSOR STREQUAL "aarch64")
    expect_stop(SAYS "cannot pack relative relocations .*configure with -DSAMPLE_PACK_RELOCATIONS=OFF"
                WITH -DSAMPLE_PACK_RELOCATIONS=ON)
  elseif(PROCESSOR MATCHES "^(x86_64|i686)$")
    expect_stop(SAYS "cannot pack relative relocations .*configure with -DSAMPLE_PACK_RELOCATIONS=OFF"
                WITH ${dynamic} -DSAMPLE_PACK_RELOCATIONS=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold)
  else()
    message(FATAL_ERROR "What the toolchain of ${PROCESSOR} cannot do is not known; add it here.")
  endif()
elseif(CASE STREQUAL "conflicts")
  expect_stop(SAYS "SAMPLE_DEBIAN_PACKAGE=ON conflicts with SAMPLE_STATIC=OFF: .*; configure with -DSAMPLE_DEBIAN_PACKAGE=OFF or change those"
              WITH -DSAMPLE_STATIC=OFF -DSAMPLE_STATIC_PIE=OFF -DSAMPLE_DEBIAN_PACKAGE=ON)
  expect_stop(SAYS "SAMPLE_STATIC_PIE=ON conflicts with SAMPLE_STATIC=OFF: .*; configure with -DSAMPLE_STATIC_PIE=OFF or change those"
              WITH -DSAMPLE_STATIC=OFF -DSAMPLE_STATIC_PIE=ON -DSAMPLE_DEBIAN_PACKAGE=OFF)
  expect_stop(SAYS "SAMPLE_PACK_RELOCATIONS=ON conflicts with SAMPLE_STATIC=ON, SAMPLE_STATIC_PIE=OFF: .*; configure with -DSAMPLE_PACK_RELOCATIONS=OFF or change those"
              WITH -DSAMPLE_STATIC=ON -DSAMPLE_STATIC_PIE=OFF -DSAMPLE_PACK_RELOCATIONS=ON)
  expect_stop(SAYS "SAMPLE_STATIC=ON conflicts with SAMPLE_SANITIZE=ON: .*; configure with -DSAMPLE_STATIC=OFF or change those"
              WITH -DSAMPLE_SANITIZE=ON -DSAMPLE_STATIC=ON)
  # libFuzzer is clang's: natively, the fuzz targets asked of g++.
  if(EMULATOR STREQUAL "")
    expect_stop(SAYS "SAMPLE_FUZZ needs clang for libFuzzer"
                WITH -DCMAKE_CXX_COMPILER=g++ ${dynamic} -DSAMPLE_FUZZ=ON)
  endif()
  # The release preset asks for the package, which a dynamic build cannot make.
  strictness(start)
  execute_process(COMMAND ${start} "${CMAKE_COMMAND}" --preset ${RELEASE_PRESET}
                          -B "${WORK_DIR}/release" -DSAMPLE_STATIC=OFF
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(result EQUAL 0 OR NOT folded MATCHES "SAMPLE_DEBIAN_PACKAGE=ON conflicts with SAMPLE_STATIC=OFF: .*; configure with -DSAMPLE_DEBIAN_PACKAGE=OFF or change those")
    string(APPEND failed "\n  the preset ${RELEASE_PRESET} with -DSAMPLE_STATIC=OFF did not stop "
           "over the package (${result}):\n${output}")
  endif()
  if(EMULATOR STREQUAL "")
    expect_stop(SAYS "SAMPLE_CROSS_TRIPLET and SAMPLE_CROSS_PROCESSOR are read by the cross toolchain file alone"
                WITH -DSAMPLE_CROSS_TRIPLET=arm-linux-gnueabihf)
  endif()
elseif(CASE STREQUAL "defaults-follow")
  strictness(start)
  # Not given, the relocations follow a static program at a fixed address.
  toolchain_words(words)
  run("configure with SAMPLE_STATIC_PIE=OFF alone" "${WORK_DIR}" ${start} "${CMAKE_COMMAND}"
      ${words} -S "${SOURCE_DIR}" -B "${WORK_DIR}/defaulted"
      "-DSAMPLE_CONTROL_FLOW_PROTECTION=${CONTROL_FLOW_PROTECTION}"
      "-DSAMPLE_FORTIFY_LEVEL=${FORTIFY_LEVEL}" -DSAMPLE_STATIC_PIE=OFF)
  string(REGEX REPLACE "[ \n]+" " " folded "${out}")
  if(NOT folded MATCHES "SAMPLE_PACK_RELOCATIONS: OFF, as SAMPLE_STATIC=ON, SAMPLE_STATIC_PIE=OFF")
    string(APPEND failed "\n  configure with SAMPLE_STATIC_PIE=OFF alone did not say that the "
           "relocations follow it:\n${out}")
  endif()
  # It stays AUTO in the cache, and so follows again at the next configure.
  file(STRINGS "${WORK_DIR}/defaulted/CMakeCache.txt" cached REGEX "^SAMPLE_PACK_RELOCATIONS[:=]")
  if(NOT cached STREQUAL "SAMPLE_PACK_RELOCATIONS:STRING=AUTO")
    string(APPEND failed "\n  a value only defaulted stands in the cache as another than AUTO: "
           "${cached}")
  endif()
  run("configure the same tree again" "${WORK_DIR}" ${start} "${CMAKE_COMMAND}"
      -S "${SOURCE_DIR}" -B "${WORK_DIR}/defaulted")
  string(REGEX REPLACE "[ \n]+" " " folded "${out}")
  if(NOT folded MATCHES "SAMPLE_PACK_RELOCATIONS: OFF, as SAMPLE_STATIC=ON, SAMPLE_STATIC_PIE=OFF")
    string(APPEND failed "\n  configured again, the relocations no longer followed "
           "SAMPLE_STATIC_PIE=OFF:\n${out}")
  endif()
elseif(CASE STREQUAL "unapplied-said")
  # A fortify level that a build type does not apply is said, given or not.
  run("configure None with SAMPLE_FORTIFY_LEVEL=2" "${WORK_DIR}" ${configure} -S "${SOURCE_DIR}"
      -B "${WORK_DIR}/none" -DCMAKE_BUILD_TYPE=None -DSAMPLE_FORTIFY_LEVEL=2)
  string(REGEX REPLACE "[ \n]+" " " folded "${out}")
  if(NOT folded MATCHES "SAMPLE_FORTIFY_LEVEL: 2 is not applied, as the build type None")
    string(APPEND failed "\n  configure of None with SAMPLE_FORTIFY_LEVEL=2 did not say that the "
           "level is not applied:\n${out}")
  endif()
  # And where the sanitizers are on, whatever the build type: natively,
  # where they are probed for.
  if(EMULATOR STREQUAL "")
    run("configure the sanitizers with SAMPLE_FORTIFY_LEVEL=2" "${WORK_DIR}" ${configure}
        -S "${SOURCE_DIR}" -B "${WORK_DIR}/sanitize" ${dynamic} -DCMAKE_BUILD_TYPE=Release
        -DSAMPLE_SANITIZE=ON -DSAMPLE_FORTIFY_LEVEL=2)
    string(REGEX REPLACE "[ \n]+" " " folded "${out}")
    if(NOT folded MATCHES "SAMPLE_FORTIFY_LEVEL: 2 is not applied, as SAMPLE_SANITIZE=ON")
      string(APPEND failed "\n  configure of the sanitizers with SAMPLE_FORTIFY_LEVEL=2 did not "
             "say that the level is not applied:\n${out}")
    endif()
  endif()
  # A setting that the tree does not use is said, or where the tree would
  # build another thing than it asks, refused.
  run("configure without the package, with a maintainer" "${WORK_DIR}" ${configure}
      -S "${SOURCE_DIR}" -B "${WORK_DIR}/maintainer" ${dynamic}
      "-DSAMPLE_DEB_MAINTAINER=A Packager <packager@example.invalid>")
  string(REGEX REPLACE "[ \n]+" " " folded "${out}")
  if(NOT folded MATCHES "SAMPLE_DEB_MAINTAINER is not used, as SAMPLE_DEBIAN_PACKAGE is OFF")
    string(APPEND failed "\n  a maintainer given without the package went unsaid:\n${out}")
  endif()
  if(EMULATOR STREQUAL "")
    run("configure with GoogleTest's sources given" "${WORK_DIR}" ${configure}
        -S "${SOURCE_DIR}" -B "${WORK_DIR}/googletest" -DSAMPLE_BUILD_TESTS=ON
        "-DSAMPLE_GOOGLETEST_SOURCE_DIR=${WORK_DIR}/googletest-sources")
    string(REGEX REPLACE "[ \n]+" " " folded "${out}")
    if(out MATCHES "GoogleTest: the installed package"
       AND NOT folded MATCHES "SAMPLE_GOOGLETEST_SOURCE_DIR: .* is not used")
      string(APPEND failed "\n  GoogleTest's sources given beside an installed GoogleTest went "
             "unsaid:\n${out}")
    endif()
  endif()
elseif(CASE STREQUAL "probe-reruns")
  run("the first configure" "${WORK_DIR}" ${configure} -S "${SOURCE_DIR}" -B "${build}"
      ${dynamic} -DSAMPLE_PACK_RELOCATIONS=ON)
  expect_stop(SAYS "cannot pack relative relocations .*configure with -DSAMPLE_PACK_RELOCATIONS=OFF"
              WITH ${dynamic} -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold)
elseif(CASE STREQUAL "listing")
  # A tree where one setting that others follow is given, one that follows
  # is left ON and one OFF by what it follows, as every processor's
  # toolchain can build it, with the tests, whose modules declare settings
  # too, and the package where this tree makes one, for what it finds.
  strictness(start)
  toolchain_words(words)
  file(WRITE "${build}/.cmake/api/v1/query/cmakeFiles-v1" "")
  run("configure with SAMPLE_STATIC_PIE=OFF alone" "${WORK_DIR}" ${start} ${callers_flags_unset}
      "${CMAKE_COMMAND}" ${words} -S "${SOURCE_DIR}" -B "${build}"
      "-DSAMPLE_CONTROL_FLOW_PROTECTION=${CONTROL_FLOW_PROTECTION}"
      "-DSAMPLE_FORTIFY_LEVEL=${FORTIFY_LEVEL}" -DSAMPLE_STATIC_PIE=OFF -DSAMPLE_BUILD_TESTS=ON
      "-DSAMPLE_DEBIAN_PACKAGE=${DEBIAN_PACKAGE}")
  # Each setting that the project's own files declare, read from the code
  # of every one that configure read, as CMake's file API names them:
  # option(), sample_option(), sample_dependent_option() and set() of a
  # cache entry but an INTERNAL one; and each program, file or library
  # that they find into the cache, which is no setting.
  file(GLOB reply "${build}/.cmake/api/v1/reply/cmakeFiles-v1-*.json")
  if(NOT reply)
    message(FATAL_ERROR "CMake's file API gave no cmakeFiles reply in ${build}")
  endif()
  file(READ "${reply}" json)
  string(JSON count LENGTH "${json}" inputs)
  math(EXPR last "${count} - 1")
  set(modules "")
  set(declarations "")
  set(found "")
  set(name_pattern "[ \n]*([A-Z][A-Z0-9_]*)")
  set(options "option|sample_option|sample_dependent_option|cmake_dependent_option")
  foreach(index RANGE ${last})
    string(JSON input GET "${json}" inputs ${index})
    string(JSON path GET "${input}" path)
    foreach(flag IN ITEMS isCMake isExternal isGenerated)
      string(JSON ${flag} ERROR_VARIABLE absent GET "${input}" ${flag})
    endforeach()
    # The other inputs are those of configure_file().
    if(isCMake OR isExternal OR isGenerated OR NOT path MATCHES "(^|/)CMakeLists\\.txt$|\\.cmake$"
       OR path IN_LIST modules)
      continue()
    endif()
    list(APPEND modules "${path}")
    file(READ "${SOURCE_DIR}/${path}" module)
    string(REGEX REPLACE "#[^\n]*" "" module "${module}")
    string(REGEX MATCHALL "(^|[^a-z_])(${options})\\(${name_pattern}" declared "${module}")
    string(REGEX MATCHALL "(^|[^a-z_])set\\(${name_pattern}[^)]*[ \n]CACHE[ \n]+[A-Z]+" sets
           "${module}")
    list(FILTER sets EXCLUDE REGEX "[ \n]INTERNAL$")
    list(APPEND declarations ${declared} ${sets})
    string(REGEX MATCHALL "(^|[^a-z_])find_(program|file|path|library)\\(${name_pattern}[^)]*"
           finds "${module}")
    list(FILTER finds EXCLUDE REGEX "[ \n]NO_CACHE([ \n]|$)")
    list(APPEND found ${finds})
  endforeach()
  list(TRANSFORM declarations REPLACE "^[^(]*\\([ \n]*([A-Z][A-Z0-9_]*).*$" "\\1")
  list(TRANSFORM found REPLACE "^[^(]*\\([ \n]*([A-Z][A-Z0-9_]*).*$" "\\1")
  list(REMOVE_DUPLICATES declarations)
  list(REMOVE_DUPLICATES found)
  foreach(setting IN ITEMS SAMPLE_STATIC SAMPLE_FORTIFY_LEVEL CMAKE_BUILD_TYPE)
    if(NOT setting IN_LIST declarations)
      message(FATAL_ERROR "the settings of ${modules} were misread: ${declarations}")
    endif()
  endforeach()
  # What the project's cache holds of its own, under its prefix, is one of
  # those: a setting declared another way would escape the reading above.
  # And each declared setting is in the cache of this tree, which reads
  # every module that declares one.
  file(STRINGS "${build}/CMakeCache.txt" cached REGEX "^[A-Za-z0-9_]+:[A-Z]+=")
  list(TRANSFORM cached REPLACE ":.*" "")
  foreach(entry IN LISTS cached)
    if(entry MATCHES "^SAMPLE_" AND NOT entry IN_LIST declarations AND NOT entry IN_LIST found)
      string(APPEND failed "\n  the cache holds ${entry}, which none of the project's files "
             "declares as they are read here")
    endif()
  endforeach()
  run("cmake -N -LH" "${WORK_DIR}" "${CMAKE_COMMAND}" -N -LH "${build}")
  set(listing "\n${out}")
  foreach(setting IN LISTS declarations)
    if(NOT setting IN_LIST cached)
      string(APPEND failed "\n  ${setting} is declared, and not in the cache")
      continue()
    endif()
    # The help's last line stands just above the entry; -D gives an entry
    # that nothing declares a help of CMake's own.
    if(NOT listing MATCHES "\n// ([^\n]*[^ \n][^\n]*)\n${setting}:[A-Z]+=([^\n]*)\n")
      string(APPEND failed "\n  cmake -N -LH does not list ${setting} with a help text")
      continue()
    endif()
    set(help "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    if(help MATCHES "^No help, variable specified on the command line")
      string(APPEND failed "\n  cmake -N -LH lists ${setting} with CMake's help for what -D gave, "
             "not its own")
    elseif(value STREQUAL "AUTO" AND NOT help MATCHES "AUTO")
      string(APPEND failed "\n  cmake -N -LH lists ${setting}=AUTO with a help that does not say "
             "what AUTO does: ${help}")
    endif()
  endforeach()
  # What configure finds is no setting, and stands among the advanced
  # entries, which cmake -N -LAH lists.
  foreach(entry IN LISTS found)
    if(listing MATCHES "\n${entry}:")
      string(APPEND failed "\n  cmake -N -LH lists ${entry}, which configure finds, among the "
             "settings")
    endif()
  endforeach()
  if(failed)
    string(APPEND failed "\n${out}")
  endif()
else()
  message(FATAL_ERROR "CASE must be unknown-values, toolchain-limits, refused-links, "
                      "refused-flags, conflicts, "
                      "defaults-follow, unapplied-said, probe-reruns or listing, not ${CASE}")
endif()

if(failed)
  message(FATAL_ERROR "The settings do not stop where they must:${failed}")
endif()
