#!/usr/bin/env bash
# The browser build: installs what is missing, builds the libraries from Debian's source
# packages (once per version and flags, cached outside the checkout), builds the game with
# emscripten into build-web/ and, with `serve`, serves it on localhost.
# Usage: scripts/web.sh [build | serve [PORT] | libs | env]
#   build   build build-web/ (the default)
#   serve   build, then serve build-web/ on 127.0.0.1 (PORT, default 8765) and print the address
#   libs    build only the libraries and print their folder
#   env     print the environment lines the browser build uses (for scripts and the tests)
# TRIFORM_WEB_CACHE overrides the cache folder (default ~/.cache/triform/web).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-build}
cache=${TRIFORM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/triform/web}
jobs=${TRIFORM_JOBS:-$(nproc)}

web_env() {
  # Debian's emcc runs its optimizer with node, which must find Debian's acorn.
  local acorn
  acorn=$(dpkg -L node-acorn 2>/dev/null | grep '/acorn$' | head -n1 || true)
  [ -n "$acorn" ] || { echo "web: node-acorn is not installed" >&2; exit 1; }
  export NODE_PATH=$(dirname "$acorn")
  # emcc's object cache: ccache understands emcc as a compiler of its own.
  export CCACHE_COMPILERTYPE=clang
}

# A private apt list folder for the deb-src entries: the machine's own sources stay as they are.
apt_private() {
  local dir=$cache/apt
  mkdir -p "$dir/lists/partial" "$dir/etc" "$dir/cache/archives/partial"
  local sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$sources" ]; then
    awk 'BEGIN{RS="";ORS="\n\n"} /Types:[ ]*deb/ {sub(/Types:[ ]*deb( deb-src)?/,"Types: deb-src"); print}' \
      "$sources" >"$dir/etc/src.sources.new"
  else # the one-line format
    grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed 's/^deb /deb-src /' >"$dir/etc/src.list.new"
  fi
  for f in "$dir/etc/"*.new; do mv "$f" "${f%.new}"; done
  apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$dir/etc"
            -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -o "APT::Sandbox::User=root")
  if ! ls "$dir/lists/"*Sources* >/dev/null 2>&1; then
    echo "web: reading Debian's source package lists"
    apt-get "${apt_opts[@]}" update -qq
  fi
}

web_packages=(libsdl2 bullet recastnavigation sqlite3 imgui)

# The versions of the source packages, one line each.
source_versions() {
  local p
  for p in "${web_packages[@]}"; do
    apt-cache "${apt_opts[@]}" showsrc "$p" 2>/dev/null | awk -v p="$p" '$1=="Package:"&&$2==p{f=1} f&&$1=="Version:"{print p, $2; exit}'
  done
}

build_libs() {
  apt_private
  local versions key
  versions=$(source_versions)
  [ "$(echo "$versions" | wc -l)" -eq ${#web_packages[@]} ] ||
    { echo "web: cannot find every source package (${web_packages[*]}); found: $versions" >&2; exit 1; }
  key=$( { emcc --version | head -n1; echo "$versions"; cat scripts/web-libs.sh; } | sha256sum | cut -c1-16)
  libs=$cache/libs-$key
  if [ -f "$libs/ready" ]; then return; fi
  echo "web: building the libraries once into $libs (a few minutes), from:"
  echo "$versions" | sed 's/^/  /'
  local src=$cache/src
  rm -rf "$src"
  mkdir -p "$src"
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only -qq "${web_packages[@]}" >/dev/null)
  # Only what the libraries' builds read: the tests, demos and data stay packed.
  local t
  for t in "$src"/*.orig.tar.*; do
    case $t in *orig-*) continue ;; esac
    tar -xf "$t" -C "$src" --exclude='*/test' --exclude='*/tests' --exclude='*/data' --exclude='*/docs' \
      --exclude='*/doc' --exclude='*/examples' --exclude='*/Xcode*' --exclude='*/VisualC*' \
      --exclude='*/android-project*' --exclude='*/RecastDemo' --exclude='*/www'
  done
  TRIFORM_JOBS=$jobs scripts/web-libs.sh "$src" "$libs"
  touch "$libs/ready"
  rm -rf "$src"
  # Older builds of the libraries are not needed any more.
  find "$cache" -maxdepth 1 -name 'libs-*' ! -name "libs-$key" -exec rm -rf {} +
}

build_game() {
  local gen=()
  if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
  if [ ! -f build-web/CMakeCache.txt ]; then
    emcmake cmake -S . -B build-web "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DTRIFORM_WEB_PREFIX="$libs" \
      -DTRIFORM_TESTS=OFF -DTRIFORM_BENCH=OFF
  else
    emcmake cmake -S . -B build-web -DTRIFORM_WEB_PREFIX="$libs" >/dev/null
  fi
  cmake --build build-web --parallel "$jobs"
}

scripts/deps.sh emscripten node-acorn tcl dpkg-dev
web_env
case $mode in
  env)
    echo "NODE_PATH=$NODE_PATH"
    ;;
  libs)
    build_libs
    echo "$libs"
    ;;
  build)
    build_libs
    build_game
    ;;
  serve)
    build_libs
    build_game
    exec python3 scripts/web_server.py build-web/web "${2:-8765}"
    ;;
  *)
    echo "usage: scripts/web.sh [build | serve [PORT] | libs | env]" >&2
    exit 2
    ;;
esac
