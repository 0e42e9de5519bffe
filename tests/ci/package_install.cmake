# Packs this tree's Debian package, installs it with apt-get, runs the
# installed program from the PATH, finds its man page with man, and
# removes it, expecting the program gone after. It changes the machine,
# so it is registered only on a CI machine, and it refuses to install
# over a sample that is installed already.
#
# cmake -DFACTS=... -DWORK_DIR=... -P package_install.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

require_root("installs a package")
require_program(APT_GET apt-get apt)
require_program(DPKG_QUERY dpkg-query dpkg)
require_program(MAN man man-db)
# installed(var): in var, whether dpkg has a package sample installed.
function(installed var)
  execute_process(COMMAND "${DPKG_QUERY}" -W "-f=\${Status}" sample
                  OUTPUT_VARIABLE status ERROR_QUIET)
  if(status MATCHES "ok installed")
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()
installed(before)
if(before)
  message(FATAL_ERROR "a package sample is installed already, which this test would replace "
                      "and remove: remove it first")
endif()

file(MAKE_DIRECTORY "${WORK_DIR}/run")
run("cpack" "${WORK_DIR}" "${CMAKE_CPACK_COMMAND}" --config "${BUILD_DIR}/CPackConfig.cmake"
    -B "${WORK_DIR}")
# Another package manager at work holds the lock for a while.
set(apt "${APT_GET}" -o DPkg::Lock::Timeout=600)
run("apt-get install" "${WORK_DIR}" ${apt} install -y "./${DEB_NAME}")
set(failed "")
execute_process(COMMAND sample "CTF{x0r_1s_n0t_crypt0}" WORKING_DIRECTORY "${WORK_DIR}/run"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(size 0)
if(EXISTS "${WORK_DIR}/run/encrypted_output.txt")
  file(SIZE "${WORK_DIR}/run/encrypted_output.txt" size)
endif()
if(NOT result EQUAL 0 OR NOT size EQUAL 22)
  string(APPEND failed "\n  the installed sample ends with ${result} and writes ${size} bytes, "
         "not 22:\n${output}")
endif()
execute_process(COMMAND "${MAN}" -w sample RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "^/usr/share/man/man1/sample\\.1\\.gz\n$")
  string(APPEND failed "\n  man finds no installed page sample(1) (${result}): ${output}")
endif()
run("apt-get remove" "${WORK_DIR}" ${apt} remove -y sample)
installed(after)
find_program(left sample NO_CACHE)
if(after OR left)
  string(APPEND failed "\n  sample is still installed after apt-get remove: ${left}")
endif()
if(failed)
  message(FATAL_ERROR "The Debian package ${DEB_NAME} fails these checks:${failed}")
endif()
