# The page: haul.js and haul.wasm (the game), haul.data (the content and the font, preloaded into the
# browser's file system at /content), index.html and icon.svg beside them.
file(GLOB HAUL_PAGE_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp")
add_executable(haul ${HAUL_PAGE_SOURCES})
haul_layer_target(haul app_web)
haul_warnings(haul)
set_target_properties(haul PROPERTIES SUFFIX ".js")

foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS "${HAUL_WEB_FONT_DIR}/${font}")
        message(FATAL_ERROR "${HAUL_WEB_FONT_DIR}/${font} is missing (fonts-dejavu-core)")
    endif()
    # SHELL: keeps CMake from folding the repeated option into one.
    list(APPEND HAUL_PAGE_PRELOAD "SHELL:--preload-file ${HAUL_WEB_FONT_DIR}/${font}@/content/fonts/${font}")
endforeach()
file(GLOB_RECURSE HAUL_PAGE_CONTENT CONFIGURE_DEPENDS "${HAUL_CONTENT_DIR}/*")
target_link_options(haul PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=ccall
    -lidbfs.js
    # The input scripts of the tests are not the game's.
    "SHELL:--preload-file ${HAUL_CONTENT_DIR}@/content" "SHELL:--exclude-file '${HAUL_CONTENT_DIR}/routes*'"
    ${HAUL_PAGE_PRELOAD})
set_property(TARGET haul APPEND PROPERTY LINK_DEPENDS ${HAUL_PAGE_CONTENT})

add_custom_command(TARGET haul POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            "${CMAKE_CURRENT_SOURCE_DIR}/web/index.html" "${CMAKE_CURRENT_SOURCE_DIR}/web/icon.svg"
            "$<TARGET_FILE_DIR:haul>"
    VERBATIM)
