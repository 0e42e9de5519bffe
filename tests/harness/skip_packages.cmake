# Reads every call of require_program() in the tests' scripts and holds
# the package that its skip names to the program that it looks for: where
# the program is installed, dpkg-query must find it in that package, and
# where it is not, apt-cache must know the package. A call that names its
# program or package through a variable cannot be read here, and fails.
#
# cmake -DFACTS=... -P skip_packages.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require_program(DPKG_QUERY dpkg-query dpkg ", which tells which package holds a program")
require_program(APT_CACHE apt-cache apt ", which tells whether a package exists")
file(GLOB_RECURSE scripts RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/tests/*.cmake")
set(pairs "")
set(failed "")
foreach(script IN LISTS scripts)
  file(READ "${SOURCE_DIR}/${script}" text)
  string(REGEX MATCHALL "(^|\n) *require_program\\([^)]*" calls "${text}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "^\n? *require_program\\([ \n]*" "" call "${call}")
    string(REGEX REPLACE "[ \n]+" ";" words "${call}")
    list(LENGTH words count)
    set(program "")
    set(package "")
    if(count GREATER_EQUAL 3)
      list(GET words 1 program)
      list(GET words 2 package)
    endif()
    if(NOT "${program}=${package}" MATCHES "^[a-z0-9][a-z0-9.+-]*=[a-z0-9][a-z0-9.+-]*$")
      string(APPEND failed "\n  ${script}: require_program(${call}) names no program and "
             "package that can be read here")
    else()
      list(APPEND pairs "${program}=${package}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES pairs)
if(pairs STREQUAL "")
  message(FATAL_ERROR "no call of require_program() was found under ${SOURCE_DIR}/tests")
endif()
packages_not_holding("${pairs}" "a skip" unheld)
string(APPEND failed "${unheld}")
if(failed)
  message(FATAL_ERROR "A skip names a package that does not hold its program:${failed}")
endif()
