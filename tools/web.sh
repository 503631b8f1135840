#!/usr/bin/env bash
# Sets up and builds Roadwise for a web browser into build-web/ and serves it on a loopback address it
# prints; --build-only builds. The toolchain is Debian's emscripten; the libraries the game links are
# Debian's source packages, fetched with apt-get through an apt configuration of build-web/'s own (the
# machine's apt sources stay as they are) and built once per version.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
case "${1:-}" in
  --build-only) serve=0 ;;
  "") ;;
  *) echo "usage: tools/web.sh [--build-only]" >&2; exit 2 ;;
esac
tools/setup.sh --web
# emscripten's JavaScript tools take their parser from Debian's node packages.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

root=$PWD
out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
jobs=$(nproc)
mkdir -p "$deps/src" "$deps/build" "$deps/stamps" "$prefix"

# The apt configuration of the source packages: Debian 12's archive, read into build-web/apt alone.
aptdir=$out/apt
mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
cat >"$aptdir/sources.list.d/debian-sources.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_private=(-o Dir::Etc::sourceparts="$aptdir/sources.list.d" -o Dir::Etc::sourcelist=/dev/null
             -o Dir::State::Lists="$aptdir/lists" -o Dir::Cache="$aptdir/cache" -o APT::Sandbox::User=root)
listed=0
# The version of a source package the archive holds now (its lists are read once a run, when needed).
source_version() { # PACKAGE
    if [ "$listed" -eq 0 ]; then
        apt-get "${apt_private[@]}" -qq update
        listed=1
    fi
    apt-get "${apt_private[@]}" source --print-uris "$1" 2>/dev/null |
        sed -n "s/^'[^']*' \(${1}_\([^ ]*\)\.dsc\) .*/\2/p" | head -n1
}

# Fetches, unpacks (with Debian's patches) and builds one library into the prefix, unless the stamp of
# its version says it is there. The build function runs in the unpacked source folder.
library() { # PACKAGE BUILD_FUNCTION
    local package=$1 build=$2 version stamp
    if ! version=$(source_version "$package") || [ -z "$version" ]; then
        echo "web.sh: the archive has no source package $package" >&2
        exit 1
    fi
    stamp=$deps/stamps/${package}_${version}
    [ -f "$stamp" ] && return 0
    echo "web.sh: building $package $version with emscripten" >&2
    local dir=$deps/src/$package
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && apt-get "${apt_private[@]}" -qq source "$package" >/dev/null)
    local unpacked
    unpacked=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1)
    (cd "$unpacked" && "$build" "$deps/build/$package")
    rm -f "$deps/stamps/${package}"_*
    touch "$stamp"
}

# emcmake with the prefix as the place where every library finds the others.
configure() { # BUILD_DIR [CMAKE_OPTION...]
    local dir=$1
    shift
    rm -rf "$dir"
    emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$dir.log" 2>&1 || { cat "$dir.log" >&2; exit 1; }
}
install_built() { # BUILD_DIR
    cmake --build "$1" -j"$jobs" >>"$1.log" 2>&1 && cmake --install "$1" >>"$1.log" 2>&1 ||
        { tail -n 40 "$1.log" >&2; exit 1; }
}

build_zlib() {
    mkdir -p "$1"
    (emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" libz.a && emmake make install) \
        >"$1.log" 2>&1 || { tail -n 40 "$1.log" >&2; exit 1; }
}
build_sqlite() {
    # The amalgamation, as the library's own build makes it, compiled alone.
    mkdir -p "$1"
    (cd "$1" && "$OLDPWD/configure" >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) ||
        { tail -n 40 "$1"/*.log >&2; exit 1; }
    emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -c "$1/sqlite3.c" -o "$1/sqlite3.o"
    emar rcs "$prefix/lib/libsqlite3.a" "$1/sqlite3.o"
    mkdir -p "$prefix/include"
    cp "$1/sqlite3.h" "$1/sqlite3ext.h" "$prefix/include/"
}
build_bullet() {
    configure "$1" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF \
        -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
    install_built "$1"
}
build_freetype() {
    configure "$1" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_REQUIRE_ZLIB=ON
    install_built "$1"
}
build_sdl2() {
    # No threads: the page runs without cross-origin isolation.
    configure "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
    install_built "$1"
}
build_sdl2_ttf() {
    configure "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
    install_built "$1"
}
build_json() {
    configure "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON
    install_built "$1"
}
build_tinygltf() {
    # The library of the header, with its image loaders on stb from libstb-dev's headers.
    mkdir -p "$1" "$prefix/include" "$prefix/lib/cmake/TinyGLTF"
    em++ -O2 -std=c++17 -I/usr/include/stb -I"$prefix/include" -c tiny_gltf.cc -o "$1/tiny_gltf.o"
    emar rcs "$prefix/lib/libtinygltf.a" "$1/tiny_gltf.o"
    cp tiny_gltf.h "$prefix/include/"
    cat >"$prefix/lib/cmake/TinyGLTF/TinyGLTFConfig.cmake" <<EOF
add_library(TinyGLTF::TinyGLTF STATIC IMPORTED)
set_target_properties(TinyGLTF::TinyGLTF PROPERTIES IMPORTED_LOCATION "$prefix/lib/libtinygltf.a"
                      INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
EOF
}
library zlib build_zlib
library sqlite3 build_sqlite
library bullet build_bullet
library freetype build_freetype
library libsdl2 build_sdl2
library libsdl2-ttf build_sdl2_ttf
library nlohmann-json3 build_json
library tinygltf build_tinygltf

# The game: the page, its program and its package of content in build-web/site.
EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig:$prefix/share/pkgconfig \
    emcmake cmake -S . -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DROADWISE_TESTS=OFF -DROADWISE_BENCH=OFF -DCMAKE_UNITY_BUILD=ON \
    -DROADWISE_WEB_SITE="$out/site" >"$out/game.log" 2>&1 || { cat "$out/game.log" >&2; exit 1; }
cmake --build "$out/game" -j"$jobs"
echo "web.sh: the page is in $out/site" >&2
[ "$serve" -eq 1 ] || exit 0

port=${ROADWISE_WEB_PORT:-8780}
echo "Roadwise in a web page: http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/site"
