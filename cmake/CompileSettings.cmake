# sample::settings: how the program's source is compiled, the same in
# sample and in the unit tests and fuzz targets that include it whole, so
# that what is tested is compiled as what ships: C++17 without extensions,
# the C++ library's assertions, the one warning list, the key header, and
# no clock or build path in what is built.

include_guard(GLOBAL)

# CXX_EXTENSIONS is a property of each target, which no INTERFACE target
# can pass on, so it is set here for every target of the project; with
# CMP0128 every compile line then says -std=c++17.
set(CMAKE_CXX_EXTENSIONS OFF)

add_library(sample_settings INTERFACE)
add_library(sample::settings ALIAS sample_settings)
target_compile_features(sample_settings INTERFACE cxx_std_17)
# The C++ library's own checks of its preconditions, such as the bounds of
# operator[]: cheap, and they turn a wrong index into an abort.
target_compile_definitions(sample_settings INTERFACE _GLIBCXX_ASSERTIONS)
target_link_libraries(sample_settings INTERFACE sample::warnings sample::key_header
                                                sample::reproducible)
