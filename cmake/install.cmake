# Where `cmake --install` puts the program and its files, by GNUInstallDirs
# and the desktop's conventions. On a system prefix, Debian's games folder is
# chosen with -DCMAKE_INSTALL_BINDIR=games. The `uninstall` target removes
# what the last install put (install_manifest.txt of this build tree).
include(GNUInstallDirs)

# The release the manual page and the AppStream metadata name.
set(MEMORILUX_RELEASE_DATE 2026-12-22)
set(MEMORILUX_MAN_DATE ${MEMORILUX_RELEASE_DATE})
set(MEMORILUX_APP_ID io.github.memorilux.Memorilux)

# The Debian package's layout (make deb turns it on): both licences in one
# machine-readable copyright file, Debian's changelog, the manual page
# compressed, each compressed file with no name and time of its own.
option(MEMORILUX_DEBIAN_LAYOUT "Install the documentation as a Debian package has it" OFF)
set(MEMORILUX_DEBIAN_REVISION 1)
if(MEMORILUX_DEBIAN_LAYOUT)
  set(MEMORILUX_LICENCE_FILES "el fichero copyright")
else()
  set(MEMORILUX_LICENCE_FILES "los ficheros LICENSE y VGA-FONT-LICENSE.md")
endif()

# Filled in from the project's version, in the build tree: `man ./memorilux.6`
# reads it there.
configure_file(${PROJECT_SOURCE_DIR}/memorilux.6.in ${PROJECT_BINARY_DIR}/memorilux.6 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/${MEMORILUX_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${MEMORILUX_APP_ID}.metainfo.xml @ONLY)

# The program. The module it loads at run time is installed by the rule beside
# its target (into lib/memorilux, MEMORILUX_MODULE_INSTALL_DIR), which the
# package picks up as well; the program finds it from its own folder.
install(TARGETS memorilux RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Documentation: the manual page, the example file, the licences and README.
install(FILES examples/Memori.cnf DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(MEMORILUX_DEBIAN_LAYOUT)
  # The changelog's latest entry is the package's version.
  set(debian_changelog ${PROJECT_SOURCE_DIR}/data/debian/changelog)
  file(STRINGS ${debian_changelog} changelog_head LIMIT_COUNT 1)
  set(debian_version "${PROJECT_VERSION}-${MEMORILUX_DEBIAN_REVISION}")
  if(NOT changelog_head MATCHES "^memorilux \\(${debian_version}\\) ")
    message(FATAL_ERROR "data/debian/changelog does not begin with version ${debian_version}")
  endif()
  configure_file(${debian_changelog} ${PROJECT_BINARY_DIR}/changelog.Debian COPYONLY)
  foreach(page memorilux.6 changelog.Debian)
    execute_process(COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/${page}
                    OUTPUT_FILE ${PROJECT_BINARY_DIR}/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  install(FILES ${PROJECT_BINARY_DIR}/memorilux.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES data/debian/copyright ${PROJECT_BINARY_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES data/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME memorilux)
else()
  install(FILES ${PROJECT_BINARY_DIR}/memorilux.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The window's VGA font keeps its own licence, which goes with every copy.
  set(MEMORILUX_FONT_NOTICE ${PROJECT_SOURCE_DIR}/platform/vga/font/ORIGIN.md)
  if(EXISTS ${MEMORILUX_FONT_NOTICE})
    install(FILES ${MEMORILUX_FONT_NOTICE} DESTINATION ${CMAKE_INSTALL_DOCDIR}
            RENAME VGA-FONT-LICENSE.md)
  endif()
endif()

# The desktop: menu entry, icons in the hicolor theme, AppStream metadata.
install(FILES data/memorilux.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(MEMORILUX_ICON_SIZES 16 32 48 64 128 256)
foreach(size IN LISTS MEMORILUX_ICON_SIZES)
  install(FILES data/icons/memorilux-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME memorilux.png)
endforeach()
install(FILES data/icons/memorilux.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/${MEMORILUX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(NOT TARGET uninstall)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
    COMMENT "Removing the files of the last install"
    VERBATIM)
endif()

# Install into a fresh prefix and uninstall again: only empty folders stay.
if(BUILD_TESTING)
  add_test(NAME install_then_uninstall
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/install_then_uninstall
                   ${PROJECT_BINARY_DIR} ${MEMORILUX_APP_ID})
  set_tests_properties(install_then_uninstall PROPERTIES TIMEOUT 300 LABELS install)
endif()
