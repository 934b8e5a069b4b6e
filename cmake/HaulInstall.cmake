# What `cmake --install` puts under the prefix: the game in bin/, its content in share/haul/ (where the game
# looks for it, relative to itself), and the desktop entry and icons where desktops look for them.
include(GNUInstallDirs)

install(TARGETS haul RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${HAUL_CONTENT_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/haul)
install(FILES "${CMAKE_SOURCE_DIR}/dist/haul.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES "${HAUL_CONTENT_DIR}/icons/haul-${size}.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME haul.png)
endforeach()
