# A packager's CPPFLAGS, which CMake does not read: at the first configure
# of a folder, where CMake takes CXXFLAGS from the environment, they join
# CXXFLAGS after its own words, as debhelper passes them, so that
# dpkg-buildflags' -D_FORTIFY_SOURCE reaches the compile. Included before
# project(), which reads CXXFLAGS.

include_guard(GLOBAL)

if(NOT "$ENV{CPPFLAGS}" STREQUAL "" AND NOT DEFINED CACHE{CMAKE_CXX_FLAGS})
  set(ENV{CXXFLAGS} "$ENV{CXXFLAGS} $ENV{CPPFLAGS}")
  message(STATUS "CPPFLAGS, after CXXFLAGS: $ENV{CPPFLAGS}")
endif()
