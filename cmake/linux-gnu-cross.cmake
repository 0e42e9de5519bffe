# Cross-building for GNU/Linux with Debian's cross packages, and running
# what is built under user-mode emulation (qemu-user). SAMPLE_CROSS_TRIPLET
# is the GNU triplet of the target, as the packages name it;
# SAMPLE_CROSS_PROCESSOR, the processor's name in archive and preset names,
# is the triplet's first word unless given:
#
#   cmake -S . -B build-armhf --toolchain cmake/linux-gnu-cross.cmake \
#         -DSAMPLE_CROSS_TRIPLET=arm-linux-gnueabihf -DSAMPLE_CROSS_PROCESSOR=armhf
#
# Where a program of the cross packages or the emulator is missing, it
# stops, naming every one and the cause that it sees: the packages to
# install, the folders that the PATH does not lead to, or, where an
# installed package holds no such program, that this file names it
# wrongly. Run as a script with the same -D options (cmake -D... -P
# cmake/linux-gnu-cross.cmake), it looks for them on the PATH, and stops
# as configure would, or does nothing, so that the tests can ask in a
# moment whether a cross tree can be made.

if(NOT SAMPLE_CROSS_TRIPLET MATCHES "^([a-z0-9_]+)-linux-gnu[a-z0-9]*$")
  message(FATAL_ERROR "linux-gnu-cross.cmake needs SAMPLE_CROSS_TRIPLET, a GNU/Linux triplet "
                      "such as aarch64-linux-gnu, not \"${SAMPLE_CROSS_TRIPLET}\".")
endif()
set(cross_machine "${CMAKE_MATCH_1}")
if(NOT SAMPLE_CROSS_PROCESSOR)
  set(SAMPLE_CROSS_PROCESSOR "${cross_machine}")
endif()
# The two are settings of the tree, listed with their help where cmake -LH
# lists the others.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(SAMPLE_CROSS_TRIPLET "${SAMPLE_CROSS_TRIPLET}" CACHE STRING
      "The GNU triplet of the target, as Debian's cross packages name it")
  set(SAMPLE_CROSS_PROCESSOR "${SAMPLE_CROSS_PROCESSOR}" CACHE STRING
      "The processor's name in the release's and the presets' names: the triplet's first word unless given")
endif()
# CMake reads this file again for each probe's own project, which sees
# only the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SAMPLE_CROSS_TRIPLET SAMPLE_CROSS_PROCESSOR)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR "${SAMPLE_CROSS_PROCESSOR}")

# cross_program(var name package): the full path of a program of the
# cross packages in var; where it is missing, its name goes into
# cross_missing, and the package to install into cross_packages.
set(cross_missing "")
set(cross_packages "")
function(cross_program var name package)
  find_program(${var} "${name}" NO_CACHE)
  if(NOT ${var})
    set(cross_missing ${cross_missing} "${name}" PARENT_SCOPE)
    set(cross_packages ${cross_packages} "${package}" PARENT_SCOPE)
  endif()
  set(${var} "${${var}}" PARENT_SCOPE)
endfunction()

cross_program(CMAKE_C_COMPILER "${SAMPLE_CROSS_TRIPLET}-gcc" "gcc-${SAMPLE_CROSS_TRIPLET}")
cross_program(CMAKE_CXX_COMPILER "${SAMPLE_CROSS_TRIPLET}-g++" "g++-${SAMPLE_CROSS_TRIPLET}")
foreach(tool IN ITEMS ar ranlib strip objcopy objdump readelf)
  string(TOUPPER "CMAKE_${tool}" variable)
  cross_program(${variable} "${SAMPLE_CROSS_TRIPLET}-${tool}" "binutils-${SAMPLE_CROSS_TRIPLET}")
endforeach()

# Libraries, headers and packages for the target only; programs from the
# machine that builds.
set(CMAKE_FIND_ROOT_PATH "/usr/${SAMPLE_CROSS_TRIPLET}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The run probes and the tests start target programs through the emulator,
# which finds a dynamic program's loader and libraries under -L. Without an
# emulator, CMake 3.25 crashes on the run probes. qemu names two
# processors otherwise than the triplets do.
if(cross_machine MATCHES "^i[3-6]86$")
  set(qemu_name qemu-i386)
elseif(cross_machine STREQUAL "powerpc64le")
  set(qemu_name qemu-ppc64le)
else()
  set(qemu_name "qemu-${cross_machine}")
endif()
cross_program(cross_emulator "${qemu_name}" qemu-user)
# Where dpkg-query can tell, a missing program's package says why it is
# missing. A package that is not installed is to be installed. One that is
# installed and holds the program elsewhere than the PATH leads asks for
# the PATH to lead there. One that is installed but holds no program of
# that name shows that this file names it wrongly, and installing the
# package would not help; and one that lists the program where it is no
# longer is to be installed again.
find_program(cross_dpkg_query dpkg-query NO_CACHE)
set(cross_misnamed "")
set(cross_off_path "")
set(cross_not_found "")
set(cross_to_install "")
set(cross_reinstall "")
list(LENGTH cross_missing cross_count)
if(cross_count GREATER 0)
  math(EXPR cross_last "${cross_count} - 1")
  foreach(cross_index RANGE ${cross_last})
    list(GET cross_missing ${cross_index} cross_name)
    list(GET cross_packages ${cross_index} cross_package)
    set(cross_status "")
    if(cross_dpkg_query)
      execute_process(COMMAND "${cross_dpkg_query}" -W "-f=\${Status}" "${cross_package}"
                      OUTPUT_VARIABLE cross_status ERROR_QUIET)
    endif()
    if(NOT cross_status STREQUAL "install ok installed")
      list(APPEND cross_not_found "${cross_name}")
      list(APPEND cross_to_install "${cross_package}")
      continue()
    endif()
    execute_process(COMMAND "${cross_dpkg_query}" -L "${cross_package}"
                    OUTPUT_VARIABLE cross_files ERROR_QUIET)
    string(REPLACE "\n" ";" cross_files "${cross_files}")
    set(cross_listed "")
    set(cross_held "")
    foreach(cross_file IN LISTS cross_files)
      get_filename_component(cross_file_name "${cross_file}" NAME)
      if(cross_file_name STREQUAL cross_name)
        set(cross_listed "${cross_file}")
        if(EXISTS "${cross_file}" AND NOT IS_DIRECTORY "${cross_file}")
          get_filename_component(cross_held "${cross_file}" DIRECTORY)
        endif()
      endif()
    endforeach()
    if(NOT cross_held STREQUAL "")
      list(APPEND cross_off_path "${cross_name} (in ${cross_held}, from ${cross_package})")
    elseif(NOT cross_listed STREQUAL "")
      list(APPEND cross_not_found "${cross_name}")
      list(APPEND cross_to_install "${cross_package}")
      set(cross_reinstall "--reinstall ")
    else()
      list(APPEND cross_misnamed "${cross_name} (${cross_package})")
    endif()
  endforeach()
endif()
if(cross_misnamed)
  list(JOIN cross_misnamed ", " cross_misnamed)
  message(FATAL_ERROR "Cross-building for ${SAMPLE_CROSS_TRIPLET} looks for programs that their "
                      "packages, though installed, do not hold: ${cross_misnamed}; "
                      "cmake/linux-gnu-cross.cmake names them wrongly.")
endif()
if(cross_not_found)
  list(REMOVE_DUPLICATES cross_to_install)
  list(JOIN cross_not_found ", " cross_not_found)
  list(JOIN cross_to_install " " cross_to_install)
  message(FATAL_ERROR "Cross-building for ${SAMPLE_CROSS_TRIPLET} needs what is missing here: "
                      "${cross_not_found} (on Debian: apt-get install ${cross_reinstall}"
                      "${cross_to_install}).")
endif()
if(cross_off_path)
  list(JOIN cross_off_path ", " cross_off_path)
  message(FATAL_ERROR "Cross-building for ${SAMPLE_CROSS_TRIPLET} needs programs that are "
                      "installed but not on the PATH: ${cross_off_path}; add their folders to "
                      "the PATH.")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${cross_emulator};-L;/usr/${SAMPLE_CROSS_TRIPLET}")
