# The browser build's libraries, from the prefix scripts/web-libs.sh builds (Debian's source
# packages compiled with emscripten), under the same target names the desktop build finds.
if(NOT TRIFORM_WEB_PREFIX OR NOT EXISTS ${TRIFORM_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "The browser build needs its libraries: run scripts/web.sh "
                      "(TRIFORM_WEB_PREFIX='${TRIFORM_WEB_PREFIX}' holds none)")
endif()
set(WEB ${TRIFORM_WEB_PREFIX})
# Threads (the ad network's, background scene reads) need shared memory, which every object
# must be built for; exceptions are caught as on the desktop.
add_compile_options(-pthread -fexceptions)
# GL functions are plain functions here (no loader to check), and clang 14 names its
# coroutines experimental: neither is worth a warning.
add_compile_options(-Wno-pointer-bool-conversion -Wno-deprecated-experimental-coroutine
                    -Wno-dollar-in-identifier-extension) # EM_ASM names its arguments $0, $1
add_link_options(-pthread -fexceptions)
# C++20 names this standard library lacks (coroutines, floating-point <charconv>), first.
include_directories(BEFORE ${CMAKE_SOURCE_DIR}/platform/web/compat)

function(triform_web_library name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${A_LIBS})
    list(APPEND libs ${WEB}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}"
                        INTERFACE_LINK_LIBRARIES "${libs};${A_LINK}")
endfunction()

triform_web_library(SQLite::SQLite3 INCLUDES ${WEB}/include LIBS sqlite3)
triform_web_library(nlohmann_json::nlohmann_json INCLUDES ${WEB}/include)
triform_web_library(Threads::Threads LINK -pthread)
triform_web_library(PkgConfig::BULLET INCLUDES ${WEB}/include/bullet LIBS BulletDynamics BulletCollision LinearMath)
set(RECAST_INCLUDE_DIR ${WEB}/include)
set(RECAST_LIBS ${WEB}/lib/libDetourCrowd.a ${WEB}/lib/libDetour.a ${WEB}/lib/libRecast.a)
# The presentation libraries.
triform_web_library(PkgConfig::SDL2 INCLUDES ${WEB}/include/SDL2 LIBS SDL2)
triform_web_library(PkgConfig::IMGUI INCLUDES ${WEB}/include/imgui LIBS imgui)
# Ahead of the compiler's own SDL folder (an older SDL of emscripten's), not behind it.
set_target_properties(PkgConfig::SDL2 PkgConfig::IMGUI PROPERTIES IMPORTED_NO_SYSTEM TRUE)
triform_web_library(PkgConfig::STB INCLUDES ${WEB}/include/stb LIBS stb)
triform_web_library(PkgConfig::GLEW)
triform_web_library(PkgConfig::OPENAL LINK -lopenal)
triform_web_library(OpenGL::GL LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# The layers link whole-archive (self-registering components); wasm-ld knows how.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
