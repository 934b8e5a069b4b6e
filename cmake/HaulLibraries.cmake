# The game's libraries, layer by layer, and the `haul` executable: what the desktop and the browser builds
# share (a library added here is in both).
add_subdirectory(platform/physics)
add_subdirectory(platform/engine)
add_subdirectory(platform/audio)
add_subdirectory(platform/tween)
add_subdirectory(platform/rope)
add_subdirectory(platform/paint)
add_subdirectory(platform/sdk)
add_subdirectory(platform/render)
add_subdirectory(platform/ui)
add_subdirectory(framework)
add_subdirectory(game)
add_subdirectory(app)
