# Cross-building for aarch64 GNU/Linux:
#
#   cmake -S . -B build-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake

set(SAMPLE_CROSS_TRIPLET aarch64-linux-gnu)
include("${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake")
