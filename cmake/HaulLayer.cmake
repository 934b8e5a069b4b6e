# One static library per layer folder (with the rooms it names); its sources are found by globbing, so adding a
# file needs no CMake edit. Include paths are rooted at the repository: #include "platform/engine/objects/scene.h".

option(HAUL_WERROR "Treat warnings as errors" ON)

function(haul_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 at -O3 reports overlapping copies inside std::string that cannot happen ("text" + to_string(n)
        # is enough); a known false positive of that release.
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(HAUL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

function(haul_sanitize target)
    if(HAUL_FUZZ)
        # Fuzz builds: every layer under the sanitizers and instrumented for the fuzzers' coverage.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    elseif(HAUL_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# haul_add_layer(<target> <folder> [ROOMS <subfolders>...] [DEPS <targets>...]): the library's sources are the
# .cpp files of <folder> and of the ROOMS named (subfolders that belong to the same library); other subfolders
# are libraries of their own.
function(haul_add_layer target folder)
    cmake_parse_arguments(ARG "" "" "ROOMS;DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
    foreach(room ${ARG_ROOMS})
        file(GLOB room_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/${room}/*.cpp")
        list(APPEND sources ${room_sources})
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC haul_thirdparty ${ARG_DEPS})
        haul_warnings(${target})
        haul_sanitize(${target})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE haul_thirdparty ${ARG_DEPS})
    endif()
endfunction()

# haul_add_tests(<target> <folder> [WINDOWS] DEPS <targets>...): one GoogleTest binary for every .cpp below
# tests/<folder>. WINDOWS: some of its tests open windows, which must not run beside each other (a window that
# opens takes the focus from the others, and the game pauses when its window loses the focus).
function(haul_add_tests target folder)
    cmake_parse_arguments(ARG "WINDOWS" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} haul_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    haul_warnings(${target})
    haul_sanitize(${target})
    # Window tests open the audio device too; SDL's dummy driver takes the sound without hardware. (The
    # content is found from the test binary's place, as the game finds it.) One value a property: lists do
    # not survive the way to the discovered tests.
    set(properties ENVIRONMENT "SDL_AUDIODRIVER=dummy")
    if(HAUL_SANITIZE)
        list(APPEND properties ENVIRONMENT_MODIFICATION
             "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
    endif()
    if(ARG_WINDOWS)
        list(APPEND properties RESOURCE_LOCK display)
    endif()
    if(HAUL_SANITIZE)
        # One test a binary here: a process that only opens a window unloads the GL driver again before
        # LeakSanitizer looks, and the driver's own leaks then come from an unknown module that no suppression
        # can name. In a whole binary the offscreen tests keep the driver loaded.
        add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
        set_tests_properties(${target} PROPERTIES ${properties})
    else()
        # One CTest test per test case, so a failure shows by name. The list is read from the binary when
        # CTest runs (a build need not run what it built).
        gtest_discover_tests(${target} EXTRA_ARGS --gtest_brief=1 PROPERTIES ${properties}
                             DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
