# sample::sanitizers, for the sanitizer and fuzzing builds: AddressSanitizer
# and UndefinedBehaviorSanitizer, with their checking options built in.

include_guard(GLOBAL)
include(Probes)
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

# Any report ends the run with a failure: nothing recovers and carries on.
set(sample_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all
                           -fno-omit-frame-pointer)
cmake_push_check_state(RESET)
list(JOIN sample_sanitizer_flags " " CMAKE_REQUIRED_FLAGS)
set(CMAKE_REQUIRED_LINK_OPTIONS ${sample_sanitizer_flags})
sample_probe_result(have_sanitizers sanitizers ${sample_sanitizer_flags})
check_cxx_source_compiles("int main() { return 0; }" ${have_sanitizers})
cmake_pop_check_state()
if(NOT ${have_sanitizers})
  string(REGEX MATCH "^[0-9]+" compiler_major "${CMAKE_CXX_COMPILER_VERSION}")
  message(FATAL_ERROR "The C++ compiler cannot build with ${sample_sanitizer_flags} "
                      "(on Debian the sanitizer runtimes come with g++, and "
                      "for clang with libclang-rt-${compiler_major}-dev).")
endif()

add_library(sample_sanitizers INTERFACE)
add_library(sample::sanitizers ALIAS sample_sanitizers)
target_compile_options(sample_sanitizers INTERFACE ${sample_sanitizer_flags})
target_link_options(sample_sanitizers INTERFACE ${sample_sanitizer_flags})
target_sources(sample_sanitizers INTERFACE
               "${PROJECT_SOURCE_DIR}/sanitize/default_options.cpp")
