#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages with emscripten,
# into one prefix folder. Usage: scripts/web-libs.sh SOURCES_DIR PREFIX
# SOURCES_DIR holds the unpacked source packages (libsdl2, bullet, recastnavigation, sqlite3,
# imgui). scripts/web.sh calls this once per set of versions and flags: the prefix is named
# after a hash of this file, the compiler's version and the source versions.
set -euo pipefail
src=$1
prefix=$2
jobs=${TRIFORM_JOBS:-$(nproc)}
# Every object of a threaded program must be built for shared memory.
flags="-O2 -pthread"
work=$prefix.work
mkdir -p "$work" "$prefix/include" "$prefix/lib"
one() { find "$src" -maxdepth 1 -type d -name "$1" | head -n1; }
step() { echo "web libraries: $*"; }
# Each library is built once: a run that was stopped (or ran out of disk) goes on from there.
done_() { [ -f "$prefix/.done-$1" ]; }
mark() { touch "$prefix/.done-$1"; }

# The small libraries are compiled file by file.
compile_lib() {
  local name=$1 inc=$2 objs=() s o
  shift 2
  rm -rf "$work/$name"
  mkdir -p "$work/$name"
  for s in "$@"; do objs+=("$work/$name/$(basename "${s%.*}").o"); done
  for s in "$@"; do
    o="$work/$name/$(basename "${s%.*}").o"
    case $s in
      *.c) echo "emcc $flags $inc -c $s -o $o" ;;
      *) echo "em++ $flags -std=c++17 $inc -c $s -o $o" ;;
    esac
  done | xargs -P "$jobs" -I{} sh -c '{}'
  emar rcs "$prefix/lib/lib$name.a" "${objs[@]}"
}

build_sdl() {
  rm -rf "$work/sdl"
  local sdl; sdl=$(one 'SDL2-*')
  step "SDL2 ($(basename "$sdl"))"
  emcmake cmake -S "$sdl" -B "$work/sdl" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON -DSDL_AUDIO=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/sdl.log" 2>&1 || { cat "$work/sdl.log"; exit 1; }
  cmake --build "$work/sdl" --parallel "$jobs" >>"$work/sdl.log" 2>&1 || { tail -40 "$work/sdl.log"; exit 1; }
  cmake --install "$work/sdl" >>"$work/sdl.log" 2>&1
}

build_bullet() {
  rm -rf "$work/bullet"
  local bullet; bullet=$(one 'bullet3-*')
  step "Bullet ($(basename "$bullet"))"
  emcmake cmake -S "$bullet" -B "$work/bullet" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_C_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/bullet.log" 2>&1 || { cat "$work/bullet.log"; exit 1; }
  cmake --build "$work/bullet" --parallel "$jobs" --target BulletDynamics BulletCollision LinearMath \
    >>"$work/bullet.log" 2>&1 || { tail -40 "$work/bullet.log"; exit 1; }
  mkdir -p "$prefix/include/bullet"
  (cd "$bullet/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$work/bullet" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
}

build_recast() {
  local recast; recast=$(one 'recastnavigation-*')
  step "Recast/Detour ($(basename "$recast"))"
  mkdir -p "$prefix/include/recastnavigation"
  for part in Recast Detour DetourCrowd; do
    cp "$recast/$part/Include/"*.h "$prefix/include/recastnavigation/"
  done
  for part in Recast Detour DetourCrowd; do
    compile_lib "$part" "-I$prefix/include/recastnavigation" "$recast/$part/Source/"*.cpp
  done
}

build_sqlite() {
  local sqlite; sqlite=$(one 'sqlite3-*')
  step "SQLite ($(basename "$sqlite"))"
  # The amalgamation is generated from the source tree by the host's compiler and tclsh.
  rm -rf "$work/sqlite"
  mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && "$sqlite/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) ||
    { tail -40 "$work/sqlite/"*.log; exit 1; }
  cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$work/sqlite/sqlite3.h" "$prefix/include/"
  # One connection on one thread of the page: an exclusive lock lets the write-ahead log keep
  # its index in memory, with no shared-memory file.
  compile_lib sqlite3 "-DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_OMIT_LOAD_EXTENSION" \
    "$work/sqlite/sqlite3.c"
}

build_imgui() {
  local imgui; imgui=$(one 'imgui-*')
  step "Dear ImGui ($(basename "$imgui"))"
  mkdir -p "$prefix/include/imgui/backends"
  cp "$imgui/"*.h "$prefix/include/imgui/"
  cp "$imgui/backends/"imgui_impl_sdl.h "$imgui/backends/"imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  compile_lib imgui "-I$imgui -I$prefix/include/SDL2" "$imgui/imgui.cpp" "$imgui/imgui_draw.cpp" \
    "$imgui/imgui_tables.cpp" "$imgui/imgui_widgets.cpp" "$imgui/backends/imgui_impl_sdl.cpp" \
    "$imgui/backends/imgui_impl_opengl3.cpp"
}

build_headers() {
  step "header-only libraries and stb"
  # Copied into a folder of their own: the system include folder never joins emcc's path.
  mkdir -p "$prefix/include/stb"
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
  cp /usr/include/stb/stb_image_write.h "$prefix/include/stb/"
  printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include "stb_image_write.h"\n' >"$work/stb_image_write.c"
  compile_lib stb "-I$prefix/include/stb" "$work/stb_image_write.c"
}

for lib in sdl bullet recast sqlite imgui headers; do
  done_ $lib || { build_$lib; mark $lib; }
done
rm -rf "$work"
echo "web libraries: ready in $prefix"
