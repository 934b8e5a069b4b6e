# What `cmake --install` puts under the prefix: the game in bin/, its content in share/haul/ (where the game
# looks for it, relative to itself), the desktop entry, the icons and the software centre's metainfo where
# desktops look for them, the manual page, and the licence and changelogs in share/doc/haul.
include(GNUInstallDirs)

set(HAUL_APP_ID io.github.haul_game.haul)
set(HAUL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/haul)

install(TARGETS haul RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${HAUL_CONTENT_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/haul)
install(FILES "${CMAKE_SOURCE_DIR}/dist/haul.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_SOURCE_DIR}/dist/${HAUL_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES "${HAUL_CONTENT_DIR}/icons/haul-${size}.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME haul.png)
endforeach()
install(FILES "${HAUL_CONTENT_DIR}/icons/haul.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

find_program(HAUL_GZIP gzip)
# The manual page: app/CMakeLists.txt.

# The licence in the form Debian reads (debian/copyright), and a changelog of this version in Debian's form
# beside the project's own.
file(READ "${CMAKE_SOURCE_DIR}/LICENSE" _haul_license)
string(REGEX REPLACE "\n\n" "\n.\n" _haul_license "${_haul_license}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" _haul_license "${_haul_license}")
file(WRITE "${CMAKE_BINARY_DIR}/doc/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: haul\n"
     "Source: ${PROJECT_HOMEPAGE_URL}\n\n"
     "Files: *\n"
     "Copyright: 2026 the Haul authors\n"
     "License: Expat\n ${_haul_license}")
string(TIMESTAMP _haul_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${CMAKE_BINARY_DIR}/doc/changelog"
     "haul (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Haul ${PROJECT_VERSION}; see CHANGELOG.md for what it brings.\n\n"
     " -- ${HAUL_MAINTAINER}  ${_haul_date}\n")
if(HAUL_GZIP)
    execute_process(COMMAND "${HAUL_GZIP}" -9nf "${CMAKE_BINARY_DIR}/doc/changelog")
    install(FILES "${CMAKE_BINARY_DIR}/doc/changelog.gz" DESTINATION ${HAUL_DOC_DIR})
endif()
install(FILES "${CMAKE_BINARY_DIR}/doc/copyright" "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/CHANGELOG.md"
              "${CMAKE_SOURCE_DIR}/docs/privacy.md"
        DESTINATION ${HAUL_DOC_DIR})
