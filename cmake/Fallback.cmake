# What SAMPLE_REQUIRE_ALL makes of a fallback, for configure and for the
# packaging script alike, which sets SAMPLE_REQUIRE_ALL and
# SAMPLE_EXPECTED_FALLBACKS from the tree's CPack configuration before it
# includes this. Every fallback name used is recorded in the global
# property SAMPLE_FALLBACKS_USED, against which configure checks the
# expected ones at its end.

include_guard(GLOBAL)

# Configure decides all but archive-time, which only packaging can.
set(sample_configure_fallbacks fortify-3 static-pie packed-relocations control-flow-protection
    debian-package)
set(sample_packaging_fallbacks archive-time)

# sample_boolean(var value what): var is ON or OFF as value reads as a
# CMake boolean; any other text stops rather than reading as OFF.
function(sample_boolean var value what)
  string(TOUPPER "${value}" upper)
  if(upper MATCHES "^(ON|YES|TRUE|Y|0*[1-9][0-9]*)$")
    set(${var} ON PARENT_SCOPE)
  elseif(upper MATCHES "^(OFF|NO|FALSE|N|0+|)$")
    set(${var} OFF PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${what} must be a boolean (ON, TRUE, YES, 1 or OFF, FALSE, NO, 0), "
                        "not \"${value}\".")
  endif()
endfunction()

# sample_require_all(var given): in var, the strictness: the environment
# variable SAMPLE_REQUIRE_ALL where it is set, which wins, and otherwise
# given, the tree's own value; each read as a boolean.
function(sample_require_all var given)
  if(NOT "$ENV{SAMPLE_REQUIRE_ALL}" STREQUAL "")
    sample_boolean(value "$ENV{SAMPLE_REQUIRE_ALL}" "The environment variable SAMPLE_REQUIRE_ALL")
  else()
    sample_boolean(value "${given}" "SAMPLE_REQUIRE_ALL")
  endif()
  set(${var} ${value} PARENT_SCOPE)
endfunction()

# sample_fallback(name what): the build goes on without what, a feature
# that the toolchain lacks, and says so; with SAMPLE_REQUIRE_ALL on, it
# stops instead, unless name is among SAMPLE_EXPECTED_FALLBACKS.
function(sample_fallback name what)
  set_property(GLOBAL APPEND PROPERTY SAMPLE_FALLBACKS_USED "${name}")
  if(name IN_LIST SAMPLE_EXPECTED_FALLBACKS)
    message(STATUS "${what}; going on without it, as expected for this toolchain.")
  elseif(SAMPLE_REQUIRE_ALL)
    message(FATAL_ERROR "${what}, and SAMPLE_REQUIRE_ALL allows no fallback "
                        "(this one is named ${name}).")
  else()
    message(STATUS "${what}; going on without it.")
  endif()
endfunction()

# sample_expected_fallback_unused(name what): name is expected but was not
# needed, so the expectation is stale; under SAMPLE_REQUIRE_ALL that stops
# the build, as a list that lets more through than it must would let a
# later loss through unseen.
function(sample_expected_fallback_unused name what)
  set(text "SAMPLE_EXPECTED_FALLBACKS names ${name}, but ${what}; remove it from the list")
  if(SAMPLE_REQUIRE_ALL)
    message(FATAL_ERROR "${text} (SAMPLE_REQUIRE_ALL allows no stale expectation).")
  endif()
  message(STATUS "${text}.")
endfunction()
