# Run by CPack on the archives it made, before it copies them out. CPack's
# own archive records the packer's user and group and follows the order of
# the staging directory, which depends on the file system; GNU tar packs
# the same staged tree again with its entries sorted by name and owned by
# 0:0 without names, and gzip -n writes no name or time in its header.
# Then the Debian package is made from the same staged files, and each
# file gets its checksum beside it, as `sha256sum -c` reads it.

set(staged "${CPACK_TEMPORARY_DIRECTORY}")
get_filename_component(staged_parent "${staged}" DIRECTORY)
get_filename_component(top "${staged}" NAME)

foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  if(NOT archive MATCHES "/${top}\\.tar\\.gz$")
    message(FATAL_ERROR "${archive} is not the archive of the staged folder ${top}")
  endif()
  execute_process(
    COMMAND tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
                --directory=${staged_parent} ${top}
    COMMAND gzip -n -9
    OUTPUT_FILE "${archive}"
    RESULTS_VARIABLE results ERROR_VARIABLE err)
  if(NOT results STREQUAL "0;0")
    message(FATAL_ERROR "repacking ${archive} failed (${results}): ${err}")
  endif()
endforeach()

# write_checksum(file name): name.sha256 beside the package, for file.
function(write_checksum file name)
  file(SHA256 "${file}" sum)
  file(WRITE "${CPACK_PACKAGE_DIRECTORY}/${name}.sha256" "${sum}  ${name}\n")
endfunction()

foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${archive}" NAME)
  write_checksum("${archive}" "${name}")
endforeach()
if(NOT CPACK_SAMPLE_DEB_NAME STREQUAL "")
  include("${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake")
  write_checksum("${CPACK_PACKAGE_DIRECTORY}/${CPACK_SAMPLE_DEB_NAME}" "${CPACK_SAMPLE_DEB_NAME}")
endif()
