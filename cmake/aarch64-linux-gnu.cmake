# Cross-building for aarch64 GNU/Linux with Debian's cross packages
# (g++-aarch64-linux-gnu), and running what is built under user-mode
# emulation (qemu-user):
#
#   cmake -S . -B build-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries, headers and packages for the target only; programs from the
# machine that builds.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The run probes and the tests start target programs through the emulator,
# which finds a dynamic program's loader and libraries under -L. Without an
# emulator, CMake 3.25 crashes on the run probes.
find_program(SAMPLE_QEMU_AARCH64 qemu-aarch64)
if(NOT SAMPLE_QEMU_AARCH64)
  message(FATAL_ERROR "Cross-building for aarch64 needs qemu-aarch64 (on Debian: qemu-user).")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${SAMPLE_QEMU_AARCH64};-L;/usr/aarch64-linux-gnu")
