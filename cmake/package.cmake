# The Debian package, built with CPack from the install rules:
#   cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DBUILD_TESTING=OFF
#   cmake --build build/deb && (cd build/deb && cpack -G DEB)
# (`make deb` does the same). Its dependencies are those of the libraries the
# program and its modules link, as dpkg-shlibdeps (dpkg-dev) finds them.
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
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME memorilux)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.com/memorilux)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
