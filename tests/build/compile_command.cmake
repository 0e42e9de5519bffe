# Reads the compile commands that the build recorded (compile_commands.json)
# and expects, on the one that compiles sample.cpp, every flag and
# definition that the program is promised, none of them undone by a later
# word: the language, the C++ library's assertions, the compiler's
# hardening, the warnings, no clock and no build path. Of these, the binary
# can show only some (Binary.ShowsTheCompilerHardeningInItsCode); stack-clash
# probes appear only in large frames, and the library's assertions only
# where one can fire. Every other recorded command must compile C++17, and
# those of the tests and fuzz targets that include the program's source
# must define the library's assertions too, and optimise as sample.cpp is.
# Of the options of the hardening guide that cmake/Hardening.cmake follows,
# those that the program's compile and link commands do not apply must be
# those that the module says it leaves out.
#
# The build type follows BUILD_TYPE: Release, RelWithDebInfo and
# MinSizeRel must fortify at the same level, and Debug and None must leave
# _FORTIFY_SOURCE alone, neither defining nor undefining it, as must a
# SAMPLE_FORTIFY_LEVEL of 0. Of the facts, STATIC, STATIC_PIE, RELR and
# CONTROL_FLOW_PROTECTION each change which options apply; the commands of
# a tree configured otherwise are read by compile_command_tree.cmake.
#
# cmake -DFACTS=... -P compile_command.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
# What is promised, by kind of word. Each is the last word of its family:
# a later -fno-..., -Wno-..., other -std= or other stack protector would
# undo it.
set(language -std=c++17)
set(definitions -D_GLIBCXX_ASSERTIONS)
set(hardening -fstack-protector-strong -fstack-clash-protection)
if(CONTROL_FLOW_PROTECTION)
  processor_fact(control_flow_flag flag)
  if(flag STREQUAL "")
    message(FATAL_ERROR "No control-flow protection is known for ${TREE_PROCESSOR}; add it to "
                        "tests/harness/processors.cmake.")
  endif()
  list(APPEND hardening ${flag})
endif()
# _FORTIFY_SOURCE works only in optimised code, and would hide calls from
# AddressSanitizer.
set(fortifies FALSE)
string(TOUPPER "${BUILD_TYPE}" upper_build_type)
if(upper_build_type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$" AND NOT SANITIZE
   AND NOT FORTIFY_LEVEL EQUAL 0)
  set(fortifies TRUE)
  list(APPEND definitions -D_FORTIFY_SOURCE=${FORTIFY_LEVEL})
endif()
set(warnings -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wformat=2
             -Wimplicit-fallthrough -Werror=date-time)
# Both prefix maps stand; of the two, the later wins.
set(prefix_maps "-ffile-prefix-map=${SOURCE_DIR}=." "-ffile-prefix-map=${BUILD_DIR}=.")

# family(word var): in var, a regular expression for the words that set
# what word sets, word itself included.
function(family word var)
  takes_arguments(family 2 ${ARGC})
  if(word MATCHES "^-std=")
    set(regex "^-std=")
  elseif(word MATCHES "^-fstack-protector")
    set(regex "^-f(no-)?stack-protector")
  elseif(word MATCHES "^-D(_[A-Z_]+)")
    set(regex "^-[DU]${CMAKE_MATCH_1}(=|$)")
  elseif(word MATCHES "^-Werror=(.*)")
    set(regex "^-W(no-)?(error=)?${CMAKE_MATCH_1}$")
  elseif(word MATCHES "^-W([a-z-]+)")
    set(regex "^-W(no-)?${CMAKE_MATCH_1}(=|$)")
  elseif(word MATCHES "^-f([a-z-]+)")
    set(regex "^-f(no-)?${CMAKE_MATCH_1}(=|$)")
  elseif(word MATCHES "^-m([a-z-]+)=")
    set(regex "^-m${CMAKE_MATCH_1}=")
  else()
    message(FATAL_ERROR "no family known for ${word}")
  endif()
  string(REPLACE "+" "\\+" regex "${regex}")
  set(${var} "${regex}" PARENT_SCOPE)
endfunction()

# expect_last(words word...): each word stands in words as the last of its
# family.
set(failed "")
function(expect_last words what)
  foreach(word IN LISTS ARGN)
    family("${word}" regex)
    set(last "")
    foreach(candidate IN LISTS words)
      if(candidate MATCHES "${regex}")
        set(last "${candidate}")
      endif()
    endforeach()
    if(NOT last STREQUAL word)
      if(last STREQUAL "")
        set(failed "${failed}\n  ${what} lacks ${word}")
      else()
        set(failed "${failed}\n  ${what} has ${last} where ${word} is promised")
      endif()
    endif()
  endforeach()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

# optimisation(words var): in var, the last -O word of words, or nothing.
function(optimisation words var)
  set(level "")
  foreach(word IN LISTS words)
    if(word MATCHES "^-O")
      set(level "${word}")
    endif()
  endforeach()
  set(${var} "${level}" PARENT_SCOPE)
endfunction()

file(READ "${COMPILE_COMMANDS}" json)
string(JSON count LENGTH "${json}")
set(program_compiled FALSE)
set(includers "")
math(EXPR last_index "${count} - 1")
foreach(index RANGE ${last_index})
  string(JSON file GET "${json}" ${index} file)
  string(JSON command GET "${json}" ${index} command)
  separate_arguments(words UNIX_COMMAND "${command}")
  get_filename_component(name "${file}" NAME)
  if(file STREQUAL "${SOURCE_DIR}/sample.cpp")
    set(program_compiled TRUE)
    set(program_words "${words}")
    optimisation("${words}" program_level)
    expect_last("${words}" "the compile of sample.cpp" ${language} ${definitions} ${hardening}
                ${warnings})
    if(NOT fortifies)
      foreach(word IN LISTS words)
        if(word MATCHES "^-[DU]_FORTIFY_SOURCE(=|$)")
          string(APPEND failed "\n  the compile of sample.cpp has ${word}, which the build "
                 "type ${BUILD_TYPE} leaves to the packager")
        endif()
      endforeach()
    endif()
    foreach(map IN LISTS prefix_maps)
      if(NOT map IN_LIST words)
        string(APPEND failed "\n  the compile of sample.cpp lacks ${map}")
      endif()
    endforeach()
  else()
    file(READ "${file}" source)
    if(source MATCHES "(^|\n)#include \"sample\.cpp\"")
      expect_last("${words}" "the compile of ${name}" ${language} -D_GLIBCXX_ASSERTIONS)
      optimisation("${words}" level)
      list(APPEND includers "${name}=${level}")
    else()
      expect_last("${words}" "the compile of ${name}" ${language})
    endif()
  endif()
endforeach()
if(NOT program_compiled)
  message(FATAL_ERROR "${COMPILE_COMMANDS} records no compile of ${SOURCE_DIR}/sample.cpp")
endif()
# What includes the program's source tests it as it is compiled.
foreach(includer IN LISTS includers)
  string(REGEX REPLACE "^([^=]*)=(.*)$" "\\1;\\2" includer "${includer}")
  list(GET includer 0 name)
  list(LENGTH includer words_given)
  set(level "")
  if(words_given EQUAL 2)
    list(GET includer 1 level)
  endif()
  if(NOT level STREQUAL program_level)
    string(APPEND failed "\n  the compile of ${name}, which includes sample.cpp, optimises with "
           "\"${level}\", where sample.cpp is compiled with \"${program_level}\"")
  endif()
endforeach()
# The options of the OpenSSF guide for C and C++ compilers that a C++
# program may take whatever its settings: each is either applied, on the
# compile command of sample.cpp or the program's link command, or named
# among what cmake/Hardening.cmake leaves out of the guide's list, and not
# both, so that what the module says that it leaves out is what the build
# leaves out. The guide's options for C alone are not here, nor -Wformat,
# which -Wformat=2 holds, nor -O2, the build type's; _FORTIFY_SOURCE,
# control-flow protection and -fPIE -pie follow settings, and are held to
# them above and by Binary.HasTheHardeningOfItsLink.
set(guide -Wall -Wextra -Wformat=2 -Wconversion -Wsign-conversion -Wimplicit-fallthrough
          -Werror=format-security -Wtrampolines -D_GLIBCXX_ASSERTIONS -fstrict-flex-arrays=3
          -fstack-clash-protection -fstack-protector-strong -fno-delete-null-pointer-checks
          -fno-strict-overflow -fno-strict-aliasing -ftrivial-auto-var-init=zero -fhardened
          -fPIC -shared -Wl,-z,nodlopen -Wl,-z,noexecstack -Wl,-z,relro -Wl,-z,now
          -Wl,--as-needed -Wl,--no-copy-dt-needed-entries)
# What the module leaves out: the options that begin each entry of its
# list, up to the entry's colon.
file(READ "${SOURCE_DIR}/cmake/Hardening.cmake" module)
if(NOT module MATCHES "\n# Left out of the guide's list, and why[^:]*:\n((#[^\n]*\n)+)")
  message(FATAL_ERROR "cmake/Hardening.cmake has no list headed \"Left out of the guide's list, "
                      "and why\"")
endif()
string(REGEX MATCHALL "#   -[^:]*:" entries "${CMAKE_MATCH_1}")
set(left_out "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ",[ \n]|[:#\n]" " " entry "${entry}")
  separate_arguments(entry UNIX_COMMAND "${entry}")
  list(APPEND left_out ${entry})
endforeach()
if(left_out STREQUAL "")
  message(FATAL_ERROR "cmake/Hardening.cmake names nothing in its list of what it leaves out")
endif()
# What the link gives the linker, as ;word;word;, from -Wl,a,b and
# -Xlinker a alike.
recorded_link("${BUILD_DIR}" link_words)
set(linker ";")
set(linker_next FALSE)
foreach(word IN LISTS link_words)
  if(linker_next)
    string(APPEND linker "${word};")
    set(linker_next FALSE)
  elseif(word STREQUAL "-Xlinker")
    set(linker_next TRUE)
  elseif(word MATCHES "^-Wl,(.+)$")
    string(REPLACE "," ";" word "${CMAKE_MATCH_1}")
    string(APPEND linker "${word};")
  endif()
endforeach()
foreach(option IN LISTS guide)
  set(applied FALSE)
  if(option IN_LIST program_words OR option IN_LIST link_words)
    set(applied TRUE)
  elseif(option MATCHES "^-Wl,(.+)$")
    string(REPLACE "," ";" given "${CMAKE_MATCH_1}")
    string(FIND "${linker}" ";${given};" at)
    if(NOT at EQUAL -1)
      set(applied TRUE)
    endif()
  endif()
  if(applied AND option IN_LIST left_out)
    string(APPEND failed "\n  cmake/Hardening.cmake says that it leaves out the guide's "
           "${option}, which the build applies")
  elseif(NOT applied AND NOT option IN_LIST left_out)
    string(APPEND failed "\n  the build leaves out the guide's ${option}, and "
           "cmake/Hardening.cmake does not say so")
  endif()
endforeach()
foreach(option IN LISTS left_out)
  if(NOT option IN_LIST guide)
    string(APPEND failed "\n  cmake/Hardening.cmake says that it leaves out ${option}, which is "
           "not among the guide's options that this script knows")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "The recorded compile commands break these promises:${failed}")
endif()
