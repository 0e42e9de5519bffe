# Installation, and the release archive: one folder of the archive's own
# name, holding the stripped program, its man page and the README.

include_guard(GLOBAL)
include(GNUInstallDirs)

install(TARGETS sample RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_BINARY_DIR}/sample.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
# The README goes into the release archive only, beside bin and share.
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION .
        COMPONENT archive_readme EXCLUDE_FROM_ALL)

# The archive's bytes depend only on the commit: the staged files take the
# time of SOURCE_DATE_EPOCH or of the commit (where neither gives one, the
# archive-time fallback), and modes that do not depend on the umask; GNU
# tar then packs them again in sorted order and owned by 0:0 without
# names, whoever packs them on whatever file system, into a gzip stream
# that carries no time.
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" sample_platform)
set(CPACK_GENERATOR TGZ)
set(sample_archive_name "${PROJECT_NAME}-${PROJECT_VERSION}-${sample_platform}")
set(CPACK_PACKAGE_FILE_NAME "${sample_archive_name}")
set_target_properties(sample PROPERTIES SAMPLE_ARCHIVE_NAME "${sample_archive_name}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};archive_readme;/")
set(CPACK_SAMPLE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_SAMPLE_MODULE_DIR "${PROJECT_SOURCE_DIR}/cmake")
set(CPACK_SAMPLE_REQUIRE_ALL "${SAMPLE_REQUIRE_ALL}")
set(CPACK_SAMPLE_EXPECTED_FALLBACKS "${SAMPLE_EXPECTED_FALLBACKS}")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/normalize_staged_files.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/repack_archive.cmake")
include(CPack)
