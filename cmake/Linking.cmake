# sample::linking: how the program is linked. A static position-independent
# executable by default (where the C library cannot start one, a fallback
# to a static executable at a fixed address), or an ordinary PIE; packed
# relative relocations where the toolchain makes and applies them, a
# fallback elsewhere; and no unused sections.

include_guard(GLOBAL)
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)
include(CheckPIESupported)
include(CMakePushCheckState)

add_library(sample_linking INTERFACE)
add_library(sample::linking ALIAS sample_linking)

if(SAMPLE_STATIC)
  # CMake's own PIE link flag would undo -static-pie, so both are set here.
  set(pie_link_option -static-pie)
  set(static_probe [[
#include <string>
int main(int argc, char **argv) { return static_cast<int>(std::string(argv[argc - 1]).size()); }
]])
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS "-fPIE")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${pie_link_option})
  check_cxx_source_compiles("${static_probe}" sample_have_static_pie)
  cmake_pop_check_state()
  if(NOT sample_have_static_pie)
    # Some C libraries have no start-up code that relocates a static
    # program (rcrt1.o); a plain static one is still self-contained.
    set(pie_link_option -static)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_LINK_OPTIONS ${pie_link_option})
    check_cxx_source_compiles("${static_probe}" sample_have_static)
    cmake_pop_check_state()
    if(NOT sample_have_static)
      message(FATAL_ERROR "SAMPLE_STATIC needs a toolchain that links a static program "
                          "(the static C and C++ libraries); configure with "
                          "-DSAMPLE_STATIC=OFF for a dynamic build.")
    endif()
    sample_fallback(static-pie "The C library cannot start a static position-independent \
executable (-static-pie); linking a static one at a fixed address")
  endif()
  target_compile_options(sample_linking INTERFACE -fPIE)
  target_link_options(sample_linking INTERFACE ${pie_link_option})
else()
  set(pie_link_option -pie)
  check_pie_supported(LANGUAGES CXX)
  if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
    message(FATAL_ERROR "The C++ toolchain cannot link a position-independent executable.")
  endif()
  set_target_properties(sample_linking PROPERTIES INTERFACE_POSITION_INDEPENDENT_CODE ON)
endif()

# Most of a short run goes on relocating the position-independent binary
# at start-up. Packed relative relocations (DT_RELR) make that cheaper,
# where the linker makes them and the C library's start-up applies them:
# the probe must link without a warning (an unknown -z option only warns),
# run, and read a pointer that only a relocation makes right. A program
# linked at a fixed address has no relative relocations to pack, and
# SAMPLE_PACK_RELOCATIONS OFF asks for none.
# The tests read the outcome from the target's SAMPLE_PACKED_RELOCATIONS.
set_target_properties(sample_linking PROPERTIES SAMPLE_PACKED_RELOCATIONS OFF)
if(SAMPLE_PACK_RELOCATIONS AND NOT pie_link_option STREQUAL "-static")
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS "-fPIE")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${pie_link_option}
      "-Wl,--fatal-warnings" "-Wl,-z,pack-relative-relocs")
  check_cxx_source_runs([[
const char *volatile text = "relocated";
int main() { return text[0] == 'r' ? 0 : 1; }
]] sample_have_relr)
  cmake_pop_check_state()
  if(sample_have_relr)
    target_link_options(sample_linking INTERFACE LINKER:-z,pack-relative-relocs)
    set_target_properties(sample_linking PROPERTIES SAMPLE_PACKED_RELOCATIONS ON)
  else()
    sample_fallback(packed-relocations
                    "The toolchain cannot pack relative relocations (-z pack-relative-relocs)")
  endif()
endif()

# Leaves out what nothing calls, and the relocations that would come with it.
target_link_options(sample_linking INTERFACE LINKER:--gc-sections)
