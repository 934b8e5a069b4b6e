# The game's libraries, every one of the layers table (cmake/layers.json) that this backend builds, and the
# `haul` executable: what the desktop and the browser builds share (a library added to the table is in both).
# The test support (tests/) is made with the tests, a tool's library (tools/) by its tool.
if(NOT HAUL_BACKEND IN_LIST HAUL_LAYER_BACKENDS)
    list(JOIN HAUL_LAYER_BACKENDS " or " backends)
    message(FATAL_ERROR "HAUL_BACKEND is '${HAUL_BACKEND}': ${backends} (the backends of cmake/layers.json)")
endif()
haul_pch_host(library)
foreach(library ${HAUL_LAYER_LIBRARIES})
    haul_layer_built(built ${library})
    if(built AND NOT HAUL_LAYER_${library}_FOLDER MATCHES "^(tests|tools)/")
        # main.cpp is the desktop's `haul` (app/CMakeLists.txt), not part of the app library.
        haul_add_library(${library} EXCLUDE app/main.cpp)
    endif()
endforeach()

# What the libraries link beyond each other. The engine compiles the stb implementations itself
# (platform/engine/stb/): a browser has no system libstb to link, and on the desktop a shared one would be
# loaded and relocated by every start of the game.
target_compile_definitions(haul_platform_engine PRIVATE HAUL_STB_IMPLEMENTATIONS=1)
# On its own, not in a unity source: the engine's other sources include the same headers without them.
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/engine/stb/stb_implementations.cpp
                            TARGET_DIRECTORY haul_platform_engine
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
if(EMSCRIPTEN)
    # WebGL 2 is the browser's own.
    target_link_libraries(haul_platform_backend_web PUBLIC openal)
else()
    target_link_libraries(haul_platform_engine PUBLIC haul_stb_headers)
    # SDL2, libX11 and libEGL are opened when first needed (platform/backend/system_library.h) and the GL
    # functions come from the backend's context (platform/render/gl_loader.h): their headers, no libraries.
    target_link_libraries(haul_platform_backend_sdl PUBLIC haul_sdl2_headers haul_x11_headers ${CMAKE_DL_LIBS})
    target_link_libraries(haul_platform_backend_offscreen PUBLIC ${CMAKE_DL_LIBS})
endif()

add_subdirectory(app)
