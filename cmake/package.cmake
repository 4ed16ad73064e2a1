# The Debian package, built with CPack from the install rules. `make deb`
# configures build/deb for it: Debian's layout of the documentation
# (MEMORILUX_DEBIAN_LAYOUT, cmake/install.cmake), the prefix /usr with the
# program in games, dpkg-buildflags' hardening flags, and the last commit's
# time for every time in the package (SOURCE_DATE_EPOCH), so that the same
# sources give the same package byte for byte. cmake/package-staging.cmake
# strips the binaries and works out the package's relations.
set(CPACK_PACKAGE_NAME memorilux)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Autorix)
set(CPACK_PACKAGE_CONTACT "Autorix <autorix@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number-memory game on a PC's text screen, in Spanish")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Memorilux shows a random number for one second inside a red framed window;\n"
       "the player types it back from memory. A right answer earns points and\n"
       "makes the next number longer, a wrong one costs points and makes it\n"
       "shorter. It plays in a terminal or in a window that looks like the PC's\n"
       "80x25 colour text screen, with the PC speaker's tones.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# The staging script strips, as Debian does.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-staging.cmake)
set(CPACK_MEMORILUX_STRIP ${CMAKE_STRIP})

set(CPACK_DEBIAN_PACKAGE_NAME memorilux)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MEMORILUX_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends and Recommends come from the staging script's dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

include(CPack)
