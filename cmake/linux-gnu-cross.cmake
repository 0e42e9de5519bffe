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
# stops, naming every one and the packages to install, or, where such a
# package is installed, saying that this file names the program wrongly. Run as a script
# with the same -D options (cmake -D... -P cmake/linux-gnu-cross.cmake), it
# looks for them on the PATH, and stops as configure would, or does nothing,
# so that the tests can ask in a moment whether a cross tree can be made.

if(NOT SAMPLE_CROSS_TRIPLET MATCHES "^([a-z0-9_]+)-linux-gnu[a-z0-9]*$")
  message(FATAL_ERROR "linux-gnu-cross.cmake needs SAMPLE_CROSS_TRIPLET, a GNU/Linux triplet "
                      "such as aarch64-linux-gnu, not \"${SAMPLE_CROSS_TRIPLET}\".")
endif()
set(cross_machine "${CMAKE_MATCH_1}")
if(NOT SAMPLE_CROSS_PROCESSOR)
  set(SAMPLE_CROSS_PROCESSOR "${cross_machine}")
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
# A program missing from a package that is installed is named wrongly
# here, and installing the package would not help.
find_program(cross_dpkg_query dpkg-query NO_CACHE)
set(cross_misnamed "")
if(cross_missing AND cross_dpkg_query)
  list(LENGTH cross_missing cross_count)
  math(EXPR cross_last "${cross_count} - 1")
  foreach(cross_index RANGE ${cross_last})
    list(GET cross_missing ${cross_index} cross_name)
    list(GET cross_packages ${cross_index} cross_package)
    execute_process(COMMAND "${cross_dpkg_query}" -W "-f=\${Status}" "${cross_package}"
                    OUTPUT_VARIABLE cross_status ERROR_QUIET)
    if(cross_status STREQUAL "install ok installed")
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
if(cross_missing)
  list(REMOVE_DUPLICATES cross_packages)
  list(JOIN cross_missing ", " cross_missing)
  list(JOIN cross_packages " " cross_packages)
  message(FATAL_ERROR "Cross-building for ${SAMPLE_CROSS_TRIPLET} needs what is missing here: "
                      "${cross_missing} (on Debian: apt-get install ${cross_packages}).")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${cross_emulator};-L;/usr/${SAMPLE_CROSS_TRIPLET}")
