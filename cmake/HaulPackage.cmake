# `cpack` (in the build dir, or `cpack --config build/<preset>/CPackConfig.cmake`) makes a Debian package of
# the install under /usr and a .tar.gz of the same prefix, which can be unpacked and moved anywhere (the game
# finds its content relative to itself). The binaries are stripped, as `cmake --install --strip` does.
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME haul)
set(CPACK_PACKAGE_VENDOR "the Haul authors")
set(CPACK_PACKAGE_CONTACT "${HAUL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rope and crowd game of short levels")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "haul-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Texts are drawn with the system's DejaVu fonts. SDL2, libX11 and libEGL are opened when a window, a sound
# device or an offscreen picture is first asked for (platform/backend/system_library.h), so the linker's list
# (SHLIBDEPS) does not name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-2.0-0, libx11-6, libegl1")
# The long description (CPack puts the summary before it and a space before each of its lines).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Drag the free end of your rope onto your leader; the enemy's rope
finds its own leader. Both ropes shorten and drag their leaders across
the field, each crowd following in single file through gates that
multiply, add or subtract. Then the crowds meet in pairs, and the side
with followers left wins.

Plays with a mouse, a touch screen, the keyboard or a game pad.")
# Debian keeps the binaries of games in /usr/games; the game still finds its content in ../share/haul.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/HaulDebGames.cmake")

include(CPack)
