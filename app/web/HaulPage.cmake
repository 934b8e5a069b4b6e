# The page: haul.js and haul.wasm (the game) and haul.data (the content and the fonts, preloaded into the
# browser's file system at /content), packed by scripts/pack-web.mjs into build/web/page with index.html, its
# service worker, manifest, icons and the privacy policy's page: versioned names, and their brotli and gzip
# forms beside them.
file(GLOB HAUL_PAGE_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp")
add_executable(haul ${HAUL_PAGE_SOURCES})
haul_layer_target(haul app_web)
haul_warnings(haul)
set_target_properties(haul PROPERTIES SUFFIX ".js")

# The fonts, cut down to the characters the content and the code show, by a tool built for this machine
# (everything else here is built for the browser) and run again whenever the content changes.
include(ExternalProject)
set(HAUL_HOST_TOOLS "${CMAKE_BINARY_DIR}/host-tools")
ExternalProject_Add(haul_host_subset_font
    SOURCE_DIR "${CMAKE_SOURCE_DIR}/tools/subset-font"
    BINARY_DIR "${HAUL_HOST_TOOLS}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${HAUL_HOST_TOOLS}/haul_subset_font")
file(GLOB_RECURSE HAUL_PAGE_CONTENT CONFIGURE_DEPENDS "${HAUL_CONTENT_DIR}/*")
set(HAUL_PAGE_FONTS "")
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS "${HAUL_WEB_FONT_DIR}/${font}")
        message(FATAL_ERROR "${HAUL_WEB_FONT_DIR}/${font} is missing (fonts-dejavu-core)")
    endif()
    set(cut "${CMAKE_BINARY_DIR}/page-fonts/${font}")
    add_custom_command(OUTPUT "${cut}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/page-fonts"
        COMMAND "${HAUL_HOST_TOOLS}/haul_subset_font" --content "${HAUL_CONTENT_DIR}" "${HAUL_WEB_FONT_DIR}/${font}"
                "${cut}"
        DEPENDS haul_host_subset_font "${HAUL_WEB_FONT_DIR}/${font}" ${HAUL_PAGE_CONTENT}
        VERBATIM)
    list(APPEND HAUL_PAGE_FONTS "${cut}")
    # SHELL: keeps CMake from folding the repeated option into one.
    list(APPEND HAUL_PAGE_PRELOAD "SHELL:--preload-file ${cut}@/content/fonts/${font}")
endforeach()
add_custom_target(haul_page_fonts DEPENDS ${HAUL_PAGE_FONTS})
add_dependencies(haul haul_page_fonts)

target_link_options(haul PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=ccall
    -lidbfs.js
    # Not the page's: the tests' input scripts, the levels' measurements, the desktop's icons, and the sounds,
    # which the page makes itself when its sound opens (game/sounds) instead of downloading them.
    "SHELL:--preload-file ${HAUL_CONTENT_DIR}@/content" "SHELL:--exclude-file '${HAUL_CONTENT_DIR}/routes*'"
    "SHELL:--exclude-file '${HAUL_CONTENT_DIR}/levels*'"
    "SHELL:--exclude-file '${HAUL_CONTENT_DIR}/sounds*'" "SHELL:--exclude-file '${HAUL_CONTENT_DIR}/icons*'"
    ${HAUL_PAGE_PRELOAD})
set_property(TARGET haul APPEND PROPERTY LINK_DEPENDS ${HAUL_PAGE_CONTENT} ${HAUL_PAGE_FONTS})

find_program(HAUL_NODE NAMES node nodejs REQUIRED)
set(HAUL_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
set(HAUL_PAGE_TEMPLATES "${CMAKE_CURRENT_SOURCE_DIR}/web")
add_custom_command(OUTPUT "${HAUL_PAGE_DIR}/index.html"
    COMMAND "${HAUL_NODE}" "${CMAKE_SOURCE_DIR}/scripts/pack-web.mjs"
            --js "$<TARGET_FILE_DIR:haul>/haul.js" --wasm "$<TARGET_FILE_DIR:haul>/haul.wasm"
            --data "$<TARGET_FILE_DIR:haul>/haul.data" --page "${HAUL_PAGE_TEMPLATES}"
            --icons "${HAUL_CONTENT_DIR}/icons" --privacy "${HAUL_CONTENT_DIR}/privacy.html" "${HAUL_PAGE_DIR}"
    DEPENDS haul "${CMAKE_SOURCE_DIR}/scripts/pack-web.mjs" "${HAUL_PAGE_TEMPLATES}/index.html"
            "${HAUL_PAGE_TEMPLATES}/sw.js" "${HAUL_PAGE_TEMPLATES}/manifest.webmanifest"
            "${HAUL_CONTENT_DIR}/icons/haul.svg" "${HAUL_CONTENT_DIR}/icons/haul-192.png"
            "${HAUL_CONTENT_DIR}/icons/haul-512.png" "${HAUL_CONTENT_DIR}/privacy.html"
    VERBATIM)
add_custom_target(haul_page ALL DEPENDS "${HAUL_PAGE_DIR}/index.html")
