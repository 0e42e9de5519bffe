# sample_warnings: the one warning list, for the program, its tests and its
# fuzz targets. The strict presets make warnings errors through
# CMAKE_COMPILE_WARNING_AS_ERROR, which reaches targets and not the probes.

include_guard(GLOBAL)

add_library(sample_warnings INTERFACE)
target_compile_options(sample_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wconversion
                                 -Wsign-conversion -Wshadow>)
