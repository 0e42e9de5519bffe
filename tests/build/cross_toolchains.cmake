# Runs the cross toolchain file as a script for each preset that names
# it, with the preset's triplet and processor, as the register does before
# it clones for such a preset: each must find its programs, or name those
# that are missing with packages that are not installed or those that the
# PATH does not lead to, never look for a program that an installed
# package does not hold, as a wrong name for the emulator would.
#
# Then, for a made-up triplet whose programs stand in a folder of their
# own, with a dpkg-query that answers as each case needs, each stop must
# name the one cause that it is given: a package that is not installed, to
# install; a program that its installed package holds off the PATH, with
# its folder; one that its package lists but that is gone, to install
# again; and one that its installed package does not hold, misnamed here.
#
# Every package that a stop names must hold the program that it is named
# for: each program is left out alone, and the package named for it is
# Debian's for the made-up triplet, whose ABI suffix a package name must
# keep, and for a preset's, the one that dpkg-query finds holding the
# installed program, or where it is not installed, one that apt-cache
# knows.
#
# cmake -DFACTS=... -DWORK_DIR=... -P cross_toolchains.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)
preset_names("${SOURCE_DIR}" configurePresets names)
set(failed "")
set(presets_failed "")

# advice(toolchain triplet processor var): in var, program=package for
# each program that the toolchain file looks for, as its stop names them
# when that program alone is missing; a stop that names more, or another,
# goes into failed.
function(advice toolchain triplet processor var)
  set(folder "${WORK_DIR}/advice/${triplet}")
  set(command "${CMAKE_COMMAND}" "-DSAMPLE_CROSS_TRIPLET=${triplet}"
              "-DSAMPLE_CROSS_PROCESSOR=${processor}" -P "${toolchain}")
  set(stop "needs what is missing here: ([^()]*) \\(on Debian: apt-get install ([^()]*)\\)")
  file(MAKE_DIRECTORY "${folder}/none")
  # The PATH of this script, which its runs take, is the case's folder alone
  # until the function returns.
  set(path "$ENV{PATH}")
  set(ENV{PATH} "${folder}/none")
  execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(NOT folded MATCHES "${stop}")
    set(ENV{PATH} "${path}")
    set(failed "${failed}\n  without its programs, the toolchain of ${triplet} does not say "
               "which to install: ${folded}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE ", " ";" programs "${CMAKE_MATCH_1}")
  set(pairs "")
  foreach(program IN LISTS programs)
    file(MAKE_DIRECTORY "${folder}/${program}")
    foreach(other IN LISTS programs)
      if(NOT other STREQUAL program)
        file(WRITE "${folder}/${program}/${other}" "#!/bin/sh\n")
        file(CHMOD "${folder}/${program}/${other}" PERMISSIONS OWNER_READ OWNER_EXECUTE)
      endif()
    endforeach()
    set(ENV{PATH} "${folder}/${program}")
    execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \n]+" " " folded "${output}")
    set(named "")
    set(package "")
    if(folded MATCHES "${stop}")
      set(named "${CMAKE_MATCH_1}")
      set(package "${CMAKE_MATCH_2}")
    endif()
    if(NOT named STREQUAL program OR package STREQUAL "" OR package MATCHES " ")
      set(failed "${failed}\n  with only ${program} missing, the toolchain of ${triplet} does "
                 "not name it and one package: ${folded}")
      continue()
    endif()
    list(APPEND pairs "${program}=${package}")
  endforeach()
  set(ENV{PATH} "${path}")
  set(failed "${failed}" PARENT_SCOPE)
  set(${var} "${pairs}" PARENT_SCOPE)
endfunction()
set(preset_advice "")
set(crossed 0)
set(seen "")
set(toolchain "")
foreach(preset IN LISTS names)
  preset_setting("${SOURCE_DIR}" "${preset}" preset_toolchain toolchainFile)
  if(preset_toolchain STREQUAL "")
    continue()
  endif()
  string(REPLACE "\${sourceDir}" "${SOURCE_DIR}" toolchain "${preset_toolchain}")
  # A hidden preset that others inherit from names no triplet; each
  # triplet is looked at once.
  preset_setting("${SOURCE_DIR}" "${preset}" triplet cacheVariables SAMPLE_CROSS_TRIPLET)
  preset_setting("${SOURCE_DIR}" "${preset}" processor cacheVariables SAMPLE_CROSS_PROCESSOR)
  if(triplet STREQUAL "" OR "${triplet}" IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${triplet}")
  math(EXPR crossed "${crossed} + 1")
  set(options "-DSAMPLE_CROSS_TRIPLET=${triplet}" "-DSAMPLE_CROSS_PROCESSOR=${processor}")
  execute_process(COMMAND "${CMAKE_COMMAND}" ${options} -P "${toolchain}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(NOT result EQUAL 0
     AND NOT folded MATCHES "needs what is missing here: |installed but not on the PATH: ")
    string(APPEND presets_failed "\n  ${preset} (${result}): ${folded}")
  endif()
  advice("${toolchain}" "${triplet}" "${processor}" pairs)
  list(APPEND preset_advice ${pairs})
endforeach()
if(crossed EQUAL 0)
  message(FATAL_ERROR "no configure preset names a toolchain file and a triplet; the presets "
                      "were misread")
endif()

# made_up(case status listed var): in var, the exit status and what the
# toolchain file says for the made-up triplet, run with only the case's
# folder on the PATH, where a dpkg-query gives every package the status,
# or knows none where it is empty, and lists the file listed as its own.
set(triplet sample0-linux-gnuabi0)
function(made_up case status listed var)
  set(folder "${WORK_DIR}/${case}")
  file(MAKE_DIRECTORY "${folder}")
  file(GLOB programs "${WORK_DIR}/programs/*")
  if(programs)
    file(COPY ${programs} DESTINATION "${folder}")
  endif()
  if(status STREQUAL "")
    set(answer "\techo \"dpkg-query: no packages found matching \$3\" >&2\n\texit 1")
  else()
    set(answer "\tprintf '%s' '${status}'")
  endif()
  file(WRITE "${folder}/dpkg-query" "#!/bin/sh\ncase \$1 in\n-W)\n${answer}\n\t;;\n"
       "-L)\n\tprintf '%s\\n' '${listed}'\n\t;;\nesac\n")
  file(CHMOD "${folder}/dpkg-query" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${folder}"
                          "${CMAKE_COMMAND}" "-DSAMPLE_CROSS_TRIPLET=${triplet}" -P "${toolchain}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  set(${var} "${result}: ${folded}" PARENT_SCOPE)
endfunction()

# With none of its programs, the toolchain file names them all, with their
# packages, the compiler's and the emulator's among them; the other cases
# have all but the compiler.
file(MAKE_DIRECTORY "${WORK_DIR}/programs")
made_up(none "" "" said)
set(compiler "${triplet}-g++")
string(REPLACE "+" "\\+" compiler_pattern "${compiler}")
if(NOT said MATCHES "needs what is missing here: ([^()]*) \\(on Debian: apt-get install ([^()]*)\\)")
  message(FATAL_ERROR "Without its programs, the toolchain of ${triplet} does not say which "
                      "to install: ${said}")
endif()
string(REPLACE ", " ";" wanted "${CMAKE_MATCH_1}")
string(REPLACE " " ";" packages "${CMAKE_MATCH_2}")
if(NOT compiler IN_LIST wanted OR NOT "qemu-sample0" IN_LIST wanted
   OR NOT "g++-${triplet}" IN_LIST packages OR NOT "qemu-user" IN_LIST packages)
  string(APPEND failed "\n  without its programs, the toolchain of ${triplet} does not name "
         "${compiler} and qemu-sample0, from g++-${triplet} and qemu-user: ${said}")
endif()
foreach(program IN LISTS wanted)
  if(NOT program STREQUAL compiler)
    file(WRITE "${WORK_DIR}/programs/${program}" "#!/bin/sh\n")
    file(CHMOD "${WORK_DIR}/programs/${program}" PERMISSIONS OWNER_READ OWNER_EXECUTE)
  endif()
endforeach()
set(elsewhere "${WORK_DIR}/elsewhere")
file(MAKE_DIRECTORY "${elsewhere}")
string(REGEX REPLACE "([][.*+?^$|()\\\\])" "\\\\\\1" elsewhere_pattern "${elsewhere}")
file(WRITE "${elsewhere}/${compiler}" "#!/bin/sh\n")
file(CHMOD "${elsewhere}/${compiler}" PERMISSIONS OWNER_READ OWNER_EXECUTE)

# The cases: the package's status, the file that it lists, and the cause
# that the stop must name, which alone of the three it names. A package
# removed but for its configuration files is known to dpkg-query, but not
# installed. An item of a list cannot hold a semicolon, which a pattern
# takes as any character.
set(install "apt-get install ")
set(off_path "not on the PATH")
set(misnamed "names them wrongly")
set(causes install off_path misnamed)
set(cases
    "not-installed|deinstall ok config-files||install|needs what is missing here: ${compiler_pattern} \\(on Debian: apt-get install g\\+\\+-${triplet}\\)"
    "off-path|install ok installed|${elsewhere}/${compiler}|off_path|installed but not on the PATH: ${compiler_pattern} \\(in ${elsewhere_pattern}, from g\\+\\+-${triplet}\\)"
    "gone|install ok installed|${elsewhere}/gone/${compiler}|install|needs what is missing here: ${compiler_pattern} \\(on Debian: apt-get install --reinstall g\\+\\+-${triplet}\\)"
    "misnamed|install ok installed|${elsewhere}/${compiler}-12|misnamed|do not hold: ${compiler_pattern} \\(g\\+\\+-${triplet}\\). cmake/linux-gnu-cross.cmake names them wrongly")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case)
  list(GET row 1 status)
  list(GET row 2 listed)
  list(GET row 3 cause)
  list(GET row 4 expected)
  made_up(${case} "${status}" "${listed}" said)
  if(NOT said MATCHES "^[1-9][0-9]*: .*${expected}")
    string(APPEND failed "\n  ${case}: the toolchain of ${triplet} does not say "
           "\"${expected}\": ${said}")
  endif()
  foreach(other IN LISTS causes)
    string(FIND "${said}" "${${other}}" at)
    if(NOT other STREQUAL cause AND NOT at EQUAL -1)
      string(APPEND failed "\n  ${case}: the toolchain of ${triplet} says \"${${other}}\", "
             "which is not the cause: ${said}")
    endif()
  endforeach()
endforeach()
# Debian names a cross package after the whole triplet.
advice("${toolchain}" "${triplet}" "" pairs)
if(NOT pairs)
  string(APPEND failed "\n  the toolchain of ${triplet} names no program's package")
endif()
foreach(pair IN LISTS pairs)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 package)
  if(program MATCHES "^qemu-")
    set(debian qemu-user)
  elseif(program MATCHES "^${triplet}-(gcc|g\\+\\+)$")
    set(debian "${CMAKE_MATCH_1}-${triplet}")
  else()
    set(debian "binutils-${triplet}")
  endif()
  if(NOT package STREQUAL debian)
    string(APPEND failed "\n  the toolchain of ${triplet} names ${package} for ${program}, "
           "which ${debian} holds")
  endif()
endforeach()
file(COPY "${elsewhere}/${compiler}" DESTINATION "${WORK_DIR}/programs")
made_up(found "install ok installed" "" said)
if(NOT said STREQUAL "0: ")
  string(APPEND failed "\n  with all its programs on the PATH, the toolchain of ${triplet} "
         "stops: ${said}")
endif()

if(failed)
  message(FATAL_ERROR "The cross toolchain misnames the cause of a stop:${failed}")
endif()
require_program(DPKG_QUERY dpkg-query dpkg
                ", which tells whether a preset's cross package is installed")
require_program(APT_CACHE apt-cache apt ", which tells whether a package exists")
packages_not_holding("${preset_advice}" "the stop" unheld)
string(APPEND presets_failed "${unheld}")
if(presets_failed)
  message(FATAL_ERROR "A cross preset's toolchain does not find what its packages hold:"
                      "${presets_failed}")
endif()
