# One static library a library of the layers table (cmake/layers.json), from the sources of its folder and
# rooms, found by globbing, so adding a file needs no CMake edit; its links are the table's arrows. Include paths
# are rooted at the repository (#include "platform/engine/objects/scene.h"), through include roots that hold
# only what the target may include.

option(HAUL_WERROR "Treat warnings as errors" ON)

function(haul_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 at -O3 reports overlapping copies inside std::string that cannot happen ("text" + to_string(n)
        # is enough); a known false positive of that release.
        target_compile_options(${target} PRIVATE -Wno-restrict)
        if(CMAKE_UNITY_BUILD)
            # In a unity build each source is an included file, and GCC then takes a class of the source that
            # holds a type from its anonymous namespace for a header's class.
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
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

# Precompiled headers (HAUL_PCH): the standard library, glm and nlohmann::json, and GoogleTest for the tests,
# parsed once a build instead of once a source: most of a source's compile time here is those headers. The
# sanitizer, clang, fuzz and no-threads builds use them; the Release build and the browser's build compile every
# source on its own, so a source that forgets an include of its own still fails there.
option(HAUL_PCH "Precompiled standard and third-party headers" OFF)
set(HAUL_PCH_HEADERS
    <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <limits> <map>
    <memory> <optional> <random> <span> <stdexcept> <string> <string_view> <utility> <vector>
    <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)

# haul_pch_host(<kind> [HEADERS <more headers>...] [LINK <targets>...]): the target whose precompiled headers the
# targets of <kind> reuse; it is compiled with the same flags as they are (a precompiled header is only used
# with the flags it was made with).
function(haul_pch_host kind)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
    if(NOT HAUL_PCH)
        return()
    endif()
    set(source "${CMAKE_BINARY_DIR}/pch/${kind}.cpp")
    file(WRITE "${source}" "// The host of the ${kind} targets' precompiled headers.\n")
    add_library(haul_pch_${kind} OBJECT "${source}")
    target_link_libraries(haul_pch_${kind} PRIVATE haul_thirdparty ${ARG_LINK})
    target_precompile_headers(haul_pch_${kind} PRIVATE ${HAUL_PCH_HEADERS} ${ARG_HEADERS})
    haul_warnings(haul_pch_${kind})
    haul_sanitize(haul_pch_${kind})
endfunction()

# haul_pch(<target> <kind>): <target> reuses the precompiled headers of haul_pch_<kind>.
function(haul_pch target kind)
    if(HAUL_PCH)
        target_precompile_headers(${target} REUSE_FROM haul_pch_${kind})
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/LayersTable.cmake)
haul_read_layers(${CMAKE_SOURCE_DIR}/cmake/layers.json)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/layers.json)

# Include roots, one pair a unit of the table, made anew at every configure: <roots>/<unit>/all holds links to
# all its headers by their repository paths, <roots>/<unit>/pub to its public ones. A target sees the `all` of
# its own unit (and of what it may look inside), and the `pub` of the libraries it links, which are the ones
# the table lets it use: a header of any other library is not there, and its include fails to compile.
set(HAUL_INCLUDE_ROOTS "${CMAKE_BINARY_DIR}/include-roots")
file(REMOVE_RECURSE "${HAUL_INCLUDE_ROOTS}")
foreach(unit ${HAUL_LAYER_UNITS})
    file(MAKE_DIRECTORY "${HAUL_INCLUDE_ROOTS}/${unit}/all" "${HAUL_INCLUDE_ROOTS}/${unit}/pub")
    set(headers)
    foreach(folder ${HAUL_LAYER_${unit}_FOLDERS})
        if(HAUL_LAYER_${unit}_KIND STREQUAL "test")
            file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
        else()
            file(GLOB found CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
        endif()
        list(APPEND headers ${found})
    endforeach()
    foreach(header ${headers})
        get_filename_component(dir "${header}" DIRECTORY)
        file(MAKE_DIRECTORY "${HAUL_INCLUDE_ROOTS}/${unit}/all/${dir}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${header}" "${HAUL_INCLUDE_ROOTS}/${unit}/all/${header}" SYMBOLIC)
        if(HAUL_LAYER_${unit}_KIND STREQUAL "library" AND NOT header IN_LIST HAUL_LAYER_${unit}_INTERNAL)
            file(MAKE_DIRECTORY "${HAUL_INCLUDE_ROOTS}/${unit}/pub/${dir}")
            file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${header}" "${HAUL_INCLUDE_ROOTS}/${unit}/pub/${header}" SYMBOLIC)
        endif()
    endforeach()
endforeach()

# Whether the table's <unit> is built for this build's backend.
function(haul_layer_built out unit)
    set(backend "${HAUL_LAYER_${unit}_BACKEND}")
    if(NOT backend OR backend STREQUAL HAUL_BACKEND)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# haul_add_library(<name> [EXCLUDE <repository paths>...]): the table's library <name> as haul_<name>, from the
# .cpp files of its folder and rooms (but those EXCLUDEd), linked to what the table says it uses. Without
# sources it is an interface library. A library that others define (backend.h) links the definitions built
# for this backend, for linking only: their headers stay theirs.
function(haul_add_library name)
    cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
    set(target haul_${name})
    set(sources)
    foreach(folder ${HAUL_LAYER_${name}_FOLDERS})
        file(GLOB found CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${ARG_EXCLUDE})
    endif()
    list(TRANSFORM sources PREPEND "${CMAKE_SOURCE_DIR}/")
    set(roots "${HAUL_INCLUDE_ROOTS}/${name}")
    if(sources)
        add_library(${target} STATIC ${sources})
        set(scope PUBLIC)
        target_include_directories(${target} PRIVATE "${roots}/all" INTERFACE "${roots}/pub")
        haul_warnings(${target})
        haul_sanitize(${target})
        haul_pch(${target} library)
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
        target_include_directories(${target} INTERFACE "${roots}/pub")
    endif()
    list(TRANSFORM HAUL_LAYER_${name}_USES PREPEND haul_ OUTPUT_VARIABLE uses)
    target_link_libraries(${target} ${scope} haul_thirdparty ${uses})
    set(interface ${HAUL_LAYER_${name}_IMPLEMENTS})
    if(interface)
        list(TRANSFORM HAUL_LAYER_${interface}_USES PREPEND haul_ OUTPUT_VARIABLE interface_uses)
        target_include_directories(${target} PRIVATE "${HAUL_INCLUDE_ROOTS}/${interface}/pub")
        target_link_libraries(${target} ${scope} ${interface_uses})
    endif()
    foreach(implementer ${HAUL_LAYER_${name}_IMPLEMENTERS})
        haul_layer_built(built ${implementer})
        if(built)
            target_link_libraries(${target} ${scope} $<LINK_ONLY:haul_${implementer}>)
        endif()
    endforeach()
endfunction()

# haul_layer_sources(<target> <library>): <target>'s sources compile as <library>'s own do (the same include
# roots, the same links).
function(haul_layer_sources target library)
    target_include_directories(${target} PRIVATE "${HAUL_INCLUDE_ROOTS}/${library}/all")
    list(TRANSFORM HAUL_LAYER_${library}_USES PREPEND haul_ OUTPUT_VARIABLE uses)
    target_link_libraries(${target} PRIVATE haul_thirdparty ${uses})
endfunction()

# haul_layer_target(<target> <unit>): a program's target (or the executable of a library's folder) sees its
# unit's headers and what the table lets the unit use, and links it.
function(haul_layer_target target unit)
    if(NOT DEFINED HAUL_LAYER_${unit}_KIND)
        message(FATAL_ERROR "${unit} is not in cmake/layers.json")
    endif()
    set(inside ${unit} ${HAUL_LAYER_${unit}_INSIDE_OF})
    list(TRANSFORM inside PREPEND "${HAUL_INCLUDE_ROOTS}/")
    list(TRANSFORM inside APPEND "/all")
    target_include_directories(${target} PRIVATE ${inside})
    if(HAUL_LAYER_${unit}_KIND STREQUAL "library")
        target_link_libraries(${target} PRIVATE haul_${unit})
    else()
        list(TRANSFORM HAUL_LAYER_${unit}_USES PREPEND haul_ OUTPUT_VARIABLE uses)
        target_link_libraries(${target} PRIVATE haul_thirdparty ${uses})
    endif()
endfunction()

# haul_add_tests(<library> [WINDOWS]): one GoogleTest binary, haul_<library>_tests, for every .cpp below the
# folder the table gives its tests (tests/<the library's folder>). It links the library, the table's extras
# and the test support; it sees the internal headers of the libraries it tests. WINDOWS: some of its tests
# open windows, which must not run beside each other (a window that opens takes the focus from the others,
# and the game pauses when its window loses the focus).
function(haul_add_tests library)
    cmake_parse_arguments(ARG "WINDOWS" "" "" ${ARGN})
    set(unit ${library}_tests)
    set(target haul_${unit})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${HAUL_LAYER_${unit}_FOLDER}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    haul_layer_target(${target} ${unit})
    list(TRANSFORM HAUL_LAYER_${unit}_EXTRAS PREPEND haul_ OUTPUT_VARIABLE extras)
    target_link_libraries(${target} PRIVATE haul_${library} ${extras} haul_test_support GTest::gtest GTest::gmock
                                            GTest::gtest_main)
    haul_warnings(${target})
    haul_sanitize(${target})
    haul_pch(${target} test)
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
