# The web build (emcmake cmake, Debian's emscripten): the libraries come from the prefix that
# scripts/web.sh builds from Debian's source packages, and the header-only ones from the host's packages.
# It defines the same targets that the native build finds with find_package and pkg-config.

set(QUARROW_WEB_PREFIX "" CACHE PATH "Prefix holding the libraries built for the web")
if(NOT QUARROW_WEB_PREFIX)
    message(FATAL_ERROR "QUARROW_WEB_PREFIX is not set; build the web version with scripts/web.sh")
endif()
set(QUARROW_TESTS OFF CACHE BOOL "" FORCE)
set(QUARROW_BENCH OFF CACHE BOOL "" FORCE)

# Host headers cannot be put on the include path whole (they would shadow the web C library), so each
# header-only library gets a folder of its own.
set(QUARROW_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir glm nlohmann CLI stb)
    if(NOT EXISTS /usr/include/${dir})
        message(FATAL_ERROR "/usr/include/${dir} is missing (Debian's header-only packages)")
    endif()
    file(MAKE_DIRECTORY ${QUARROW_WEB_HEADERS}/${dir})
    file(COPY /usr/include/${dir} DESTINATION ${QUARROW_WEB_HEADERS}/${dir})
endforeach()

function(quarrow_web_headers name dir)
    add_library(${name} INTERFACE IMPORTED)
    target_include_directories(${name} SYSTEM INTERFACE ${QUARROW_WEB_HEADERS}/${dir})
endfunction()
quarrow_web_headers(glm::glm glm)
quarrow_web_headers(nlohmann_json::nlohmann_json nlohmann)
quarrow_web_headers(CLI11::CLI11 CLI)
quarrow_web_headers(quarrow_stb stb)

function(quarrow_web_library name lib)
    add_library(${name} STATIC IMPORTED)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${QUARROW_WEB_PREFIX}/lib/${lib})
    target_include_directories(${name} SYSTEM INTERFACE ${QUARROW_WEB_PREFIX}/include ${ARGN})
endfunction()
quarrow_web_library(SQLite::SQLite3 libsqlite3.a)
quarrow_web_library(box2d::box2d libbox2d.a)
quarrow_web_library(quarrow_freetype libfreetype.a)
quarrow_web_library(PkgConfig::SDL2 libSDL2.a ${QUARROW_WEB_PREFIX}/include/SDL2)
quarrow_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a ${QUARROW_WEB_PREFIX}/include/SDL2)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE quarrow_freetype PkgConfig::SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE quarrow_stb)

# Wasm exceptions everywhere: the game throws and catches (the data loader), and Emscripten's own
# JavaScript exceptions cost far more in size and speed.
add_compile_options(-fwasm-exceptions)
# libc++ 13 has only <experimental/coroutine> (see engine/Portable.h), which clang 14 marks deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# The font the windowed game looks for first, packed at the same path.
set(QUARROW_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# The executable as a page: quarrow.js, quarrow.wasm and quarrow.data with the data folder and a font.
function(quarrow_web_executable target)
    set(page ${CMAKE_SOURCE_DIR}/app/web)
    set_target_properties(${target} PROPERTIES SUFFIX ".js")
    target_sources(${target} PRIVATE ${page}/StateExport.cpp)
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=web
        -sALLOW_MEMORY_GROWTH=1
        -sINITIAL_MEMORY=64MB
        -sMIN_WEBGL_VERSION=2
        -sMAX_WEBGL_VERSION=2
        -sEXIT_RUNTIME=0
        -sEXPORTED_FUNCTIONS=['_main','_quarrow_page_hidden','_quarrow_page_left','_quarrow_state_json','_quarrow_watch_level','_quarrow_store_copy_fails','_quarrow_store_copy_soon']
        -sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']
        # What SDL's audio calls but does not ask for; a file, since the names start with a '$'.
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page}/library-functions.txt
        "SHELL:--pre-js ${page}/store.js"
        "SHELL:--pre-js ${page}/page.js"
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
        "SHELL:--preload-file ${QUARROW_WEB_FONT}@${QUARROW_WEB_FONT}"
        "SHELL:--exclude-file '*.md'")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/store.js ${page}/page.js
                 ${page}/library-functions.txt)
    # The page around them (index.html, manifest, worker, icons) is put together by scripts/web_dist.py.
endfunction()
