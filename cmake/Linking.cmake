# sample::linking: how the program is linked. A static position-independent
# executable by default (SAMPLE_STATIC_PIE OFF: a static executable at a
# fixed address), or with SAMPLE_STATIC OFF an ordinary PIE; packed relative
# relocations (SAMPLE_PACK_RELOCATIONS); and no unused sections. Each is
# probed, and where the toolchain cannot do it, configure stops and says
# what to set.

include_guard(GLOBAL)
include(Options)
include(Probes)
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)
include(CheckPIESupported)
include(CMakePushCheckState)

add_library(sample_linking INTERFACE)
add_library(sample::linking ALIAS sample_linking)

# sample_static_link_probe(var option): in var, whether the toolchain links
# a program that uses the C++ library with option, its code
# position-independent either way.
function(sample_static_link_probe var option)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${option})
  sample_probe_result(have_link link ${CMAKE_REQUIRED_FLAGS} ${option})
  check_cxx_source_compiles([[
#include <string>
int main(int argc, char **argv) { return static_cast<int>(std::string(argv[argc - 1]).size()); }
]] ${have_link})
  cmake_pop_check_state()
  set(${var} ${${have_link}} PARENT_SCOPE)
endfunction()

if(SAMPLE_STATIC)
  set(static_libraries "the toolchain cannot link a static executable (-static), which needs \
the static C and C++ libraries; configure with -DSAMPLE_STATIC=OFF for a dynamic build")
  if(SAMPLE_STATIC_PIE)
    # CMake's own PIE link flag would undo -static-pie, so both are set here.
    set(link_option -static-pie)
    sample_static_link_probe(linked -static-pie)
    if(NOT linked)
      # Without the static libraries nothing static links. With them, the
      # stop says what the link said: the C library may lack the start-up
      # code of a static PIE (rcrt1.o), or the linker may refuse it.
      sample_static_link_probe(linked_at_fixed_address -static)
      if(linked_at_fixed_address)
        set(source "${CMAKE_BINARY_DIR}/CMakeFiles/sample_static_pie.cpp")
        file(WRITE "${source}" "int main() { return 0; }\n")
        try_compile(relinked "${CMAKE_BINARY_DIR}/CMakeFiles/sample_static_pie" SOURCES "${source}"
                    COMPILE_DEFINITIONS -fPIE LINK_OPTIONS -static-pie OUTPUT_VARIABLE link_output)
        if(link_output MATCHES "rcrt1\\.o")
          set(cause "the C library lacks its start-up code (rcrt1.o)")
        elseif(link_output MATCHES "\n([^\n]*ld[.a-z]*: [^\n]+)")
          set(cause "the link says \"${CMAKE_MATCH_1}\"")
        else()
          set(cause "the link fails")
        endif()
        message(FATAL_ERROR "The toolchain cannot link a static position-independent "
                            "executable (-static-pie): ${cause}; configure with "
                            "-DSAMPLE_STATIC_PIE=OFF to link it at a fixed address.")
      endif()
      message(FATAL_ERROR "The toolchain cannot link a static position-independent "
                          "executable (-static-pie): ${static_libraries}.")
    endif()
  else()
    set(link_option -static)
    sample_static_link_probe(linked -static)
    if(NOT linked)
      message(FATAL_ERROR "At a fixed address, ${static_libraries}.")
    endif()
  endif()
  target_compile_options(sample_linking INTERFACE -fPIE)
  target_link_options(sample_linking INTERFACE ${link_option})
else()
  set(link_option -pie)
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
# run, and read a pointer that only a relocation makes right.
# The tests read the setting from the target's SAMPLE_PACKED_RELOCATIONS.
set_target_properties(sample_linking PROPERTIES SAMPLE_PACKED_RELOCATIONS ${SAMPLE_PACK_RELOCATIONS})
if(SAMPLE_PACK_RELOCATIONS)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS "-fPIE")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${link_option}
      "-Wl,--fatal-warnings" "-Wl,-z,pack-relative-relocs")
  sample_probe_result(have_relr relr ${CMAKE_REQUIRED_FLAGS} ${CMAKE_REQUIRED_LINK_OPTIONS})
  check_cxx_source_runs([[
const char *volatile text = "relocated";
int main() { return text[0] == 'r' ? 0 : 1; }
]] ${have_relr})
  cmake_pop_check_state()
  if(NOT ${have_relr})
    message(FATAL_ERROR "The toolchain cannot pack relative relocations "
                        "(-z pack-relative-relocs); configure with -DSAMPLE_PACK_RELOCATIONS=OFF.")
  endif()
  target_link_options(sample_linking INTERFACE LINKER:-z,pack-relative-relocs)
endif()

# Leaves out what nothing calls, and the relocations that would come with it.
target_link_options(sample_linking INTERFACE LINKER:--gc-sections)
