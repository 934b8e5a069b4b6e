# Run by CPack on the staged install before each package is made: in the .deb, the game moves from
# /usr/bin to /usr/games, where Debian keeps the binaries of games (it is on every user's PATH). The .tar.gz
# keeps bin/, like `cmake --install`.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(_staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
    if(NOT EXISTS "${_staged}/bin/haul")
        message(FATAL_ERROR "HaulDebGames: no ${_staged}/bin/haul to move")
    endif()
    file(MAKE_DIRECTORY "${_staged}/games")
    file(RENAME "${_staged}/bin/haul" "${_staged}/games/haul")
    file(REMOVE_RECURSE "${_staged}/bin")
endif()
