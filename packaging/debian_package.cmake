# The Debian package: `cpack -G DEB` in a Release build of the program installed under /usr
# (scripts/package does both). Its run-time dependencies come from the shared libraries the
# binaries link, through dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME ombrix)
set(CPACK_PACKAGE_VENDOR "The Ombrix developers")
set(OMBRIX_PACKAGE_MAINTAINER "The Ombrix developers <ombrix@localhost>" CACHE STRING
    "The Debian package's Maintainer field: name <mail address>")
set(CPACK_PACKAGE_CONTACT "${OMBRIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "camera capture program: live picture, stills and recordings")
# Lines of at most 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Ombrix shows a camera's live picture, captures stills to numbered JPEG\n\
files and records video, with pause and resume, to numbered ASF files.\n\
It tunes the camera's image and camera-head properties, chooses the\n\
capture format and reads the measured frame rate. A running program is\n\
driven from scripts with postmsg.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Directories owned by the base system get the mode Debian gives them.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# A native package's changelog, compressed as Debian ships it.
string(TIMESTAMP OMBRIX_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${CMAKE_CURRENT_BINARY_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ombrix)

include(CPack)
