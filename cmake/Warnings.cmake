# sample::warnings: the one warning list, for the program, its tests and
# its fuzz targets. The warnings-as-errors presets (sanitize, fuzz) make
# them errors through CMAKE_COMPILE_WARNING_AS_ERROR, which reaches targets
# and not the probes.
# -Wformat=2 and -Wimplicit-fallthrough are the warnings of the OpenSSF
# compiler options guide that -Wall and -Wextra do not bring with both
# compilers.

include_guard(GLOBAL)

add_library(sample_warnings INTERFACE)
add_library(sample::warnings ALIAS sample_warnings)
target_compile_options(sample_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion
                                 -Wshadow -Wformat=2 -Wimplicit-fallthrough>)
