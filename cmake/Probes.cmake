# sample_probe_result(), the name under which a probe's answer is cached,
# for the modules that probe the toolchain.

include_guard(GLOBAL)

# sample_probe_result(var name [word...]): in var, the name of the cache
# entry for the result of the probe name, which holds a digest of all
# that the probe depends on: the compiler, the flags and the link flags
# that reach it, and the words given (its own flags). Anything of these
# changed, the entry is another one, and the probe runs again, where a
# cached answer for an earlier toolchain would stand.
function(sample_probe_result var name)
  string(SHA256 digest "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};\
${CMAKE_CXX_COMPILER_TARGET};${CMAKE_SYSROOT};${CMAKE_CXX_FLAGS};${CMAKE_EXE_LINKER_FLAGS};\
${CMAKE_CROSSCOMPILING_EMULATOR};${ARGN}")
  string(SUBSTRING "${digest}" 0 16 digest)
  set(${var} "sample_have_${name}_${digest}" PARENT_SCOPE)
endfunction()
