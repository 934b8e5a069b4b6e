# The browser build (Emscripten): the game's libraries and the `haul` page, nothing else (no tests, tools or
# benchmarks). Header-only dependencies come from the host's Debian packages through a folder of links, so that
# no other host header can shadow the browser's own system headers.
#   emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release   (scripts/build-web.sh does this)

set(HAUL_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${HAUL_WEB_INCLUDE}")
foreach(package nlohmann glm stb)
    if(NOT EXISTS "/usr/include/${package}")
        message(FATAL_ERROR "/usr/include/${package} is missing (scripts/deps.sh installs it)")
    endif()
    file(CREATE_LINK "/usr/include/${package}" "${HAUL_WEB_INCLUDE}/${package}" SYMBOLIC)
endforeach()

# C++ exceptions carry content errors and failing listeners: on, in WebAssembly's own form.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# This libc++ has only the coroutine TS header (platform/engine/time/coroutine_compat.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

add_library(haul_thirdparty INTERFACE)
target_include_directories(haul_thirdparty SYSTEM INTERFACE "${HAUL_WEB_INCLUDE}" "${HAUL_WEB_INCLUDE}/stb")
# No shared memory, no threads: the prefs' and the save store's writers run in the frame loop.
target_compile_definitions(haul_thirdparty INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL HAUL_THREADS=0)

set(HAUL_CONTENT_DIR "${CMAKE_SOURCE_DIR}/content")
set(HAUL_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")

include(cmake/HaulLibraries.cmake)
