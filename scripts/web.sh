#!/usr/bin/env bash
# The game as a web page (WebAssembly, WebGL2), built with Debian's emscripten into build-web/dist/.
#
#   scripts/web.sh              build build-web/dist/: the page, its manifest, icons and offline worker, and
#                               the game's files named by content hash, each with brotli and gzip copies
#   scripts/web.sh libs         only the libraries
#   scripts/web.sh serve [PORT [ADDRESS]]
#                               serve build-web/dist/ (default 127.0.0.1, port 8017; 0.0.0.0 for a phone
#                               on the same network) with the compressed copies and caching headers
#   scripts/web.sh test         build, then run the browser tests (tests/web/) in headless Chromium; the
#                               comparison with the native build needs build/quarrow (scripts/setup.sh)
#   scripts/web.sh measure      build, then print download sizes, time to the first frame, frame rates
#                               and bytes per save in headless Chromium (figures, not tests)
#   scripts/web.sh lighthouse   build, then print Lighthouse's mobile figures of the served page, three
#                               runs (bench/web/, Lighthouse at the version its lock file pins)
#   scripts/web.sh kills [RANDOM [AFTER_PURCHASE [SEED]]]
#                               build, then kill headless Chromium hard while the game plays itself (50
#                               times at moments drawn from the seed, 20 right after a purchase) and print
#                               how sound the store was after each and what was lost (figures, not tests)
#
# The libraries (SDL2, freetype, SDL2_ttf, Box2D, SQLite) are built from Debian's source packages, each
# once into a prefix outside the work tree (QUARROW_WEB_CACHE; default /var/cache/quarrow-web/libs for
# root, else ~/.cache/quarrow-web/libs), so that every clone on the machine shares them, and rebuilt only when its source version, its recipe or the
# emscripten version changes. Emscripten's own ports download at build time and are not used.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="${QUARROW_JOBS:-$(nproc)}"
web="$root/build-web"
sources="$web/src"
# Root's cache is the machine's (whatever HOME a CI run has); a user's is under their home.
if [ "$(id -u)" -eq 0 ] || [ -z "${HOME:-}" ]; then
    cache_home=/var/cache
else
    cache_home="${XDG_CACHE_HOME:-$HOME/.cache}"
fi
cache="${QUARROW_WEB_CACHE:-$cache_home/quarrow-web}"
prefix="$cache/libs"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

if [ "${1:-}" = serve ]; then
    port="${2:-8017}"
    address="${3:-127.0.0.1}"
    [ -f "$web/dist/index.html" ] || { echo "web.sh: no build yet; run scripts/web.sh first" >&2; exit 1; }
    exec python3 "$root/scripts/web_serve.py" "$web/dist" "$port" "$address"
fi

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        $sudo apt-get update -q
        $sudo apt-get install -y -q "${missing[@]}"
    fi
}

# emscripten, and what building the libraries from source takes: dpkg-dev for apt-get source, tcl and a
# host compiler to generate SQLite's single-file source. The header-only libraries come from the host.
install_missing emscripten dpkg-dev build-essential cmake ninja-build tcl python3 brotli \
    libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core

# apt-get source needs deb-src entries: the machine's own deb entries, the same URIs and suites.
ensure_deb_src() {
    local list=/etc/apt/sources.list.d/quarrow-deb-src.sources
    local wanted
    wanted="$(
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && [ "$f" != "$list" ] || continue
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
                     gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
        done
        if [ -f /etc/apt/sources.list ]; then
            sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+\([^[:space:]]\+\)[[:space:]]\+\(.*\)$/Types: deb-src\nURIs: \2\nSuites: \3\nComponents: \4\n/p' \
                /etc/apt/sources.list
        fi
    )"
    if [ -z "$wanted" ]; then
        echo "web.sh: no deb entries in the apt sources to derive deb-src entries from" >&2
        exit 1
    fi
    if [ ! -f "$list" ] || [ "$(cat "$list")" != "$wanted" ]; then
        echo "web.sh: writing $list (deb-src for the machine's own apt sources)"
        printf '%s\n' "$wanted" | $sudo tee "$list" >/dev/null
        $sudo apt-get update -q
    fi
}

# The .dsc file name apt-get source would fetch: names the source version.
source_dsc() {
    apt-get source --print-uris -q "$1" 2>/dev/null | sed -n "s/^'[^']*' \([^ ]*\.dsc\) .*/\1/p" | head -n 1
}

# Fetches and unpacks a source package into build-web/src/<dsc stem>/; prints that folder.
fetch_source() {
    local package="$1" dsc stem
    dsc="$(source_dsc "$package")"
    if [ -z "$dsc" ]; then
        echo "web.sh: apt-get source $package: no source package found" >&2
        exit 1
    fi
    stem="${dsc%.dsc}"
    if [ ! -f "$sources/$stem/.unpacked" ]; then
        rm -rf "$sources/$stem"
        mkdir -p "$sources/$stem/fetch"
        (cd "$sources/$stem/fetch" && apt-get source -q "$package" >"$sources/$stem/fetch.log" 2>&1) || {
            cat "$sources/$stem/fetch.log" >&2
            exit 1
        }
        local dir
        dir="$(find "$sources/$stem/fetch" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
        mv "$dir" "$sources/$stem/tree"
        rm -rf "$sources/$stem/fetch"
        touch "$sources/$stem/.unpacked"
    fi
    echo "$sources/$stem/tree"
}

# Builds one library unless its stamp (source version and recipe) is current.
# build_library NAME PACKAGE RECIPE-FUNCTION
build_library() {
    local name="$1" package="$2" recipe="$3" dsc stamp wanted
    dsc="$(source_dsc "$package")"
    wanted="$dsc $(declare -f "$recipe" | sha256sum | cut -c1-16) $emscripten_version"
    stamp="$prefix/stamps/$name"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
        echo "web.sh: $name is current ($dsc)"
        return
    fi
    echo "web.sh: building $name from $dsc"
    local tree
    tree="$(fetch_source "$package")"
    local started=$SECONDS
    "$recipe" "$tree" "$web/build-$name" >"$web/build-$name.log" 2>&1 || {
        tail -n 60 "$web/build-$name.log" >&2
        echo "web.sh: building $name failed; the whole log is $web/build-$name.log" >&2
        exit 1
    }
    mkdir -p "$prefix/stamps"
    echo "$wanted" >"$stamp"
    echo "web.sh: $name built in $((SECONDS - started)) s"
}

web_cmake() {
    local tree="$1" build="$2"
    shift 2
    rm -rf "$build"
    emcmake cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$build" -j"$jobs"
    cmake --install "$build"
}

recipe_sdl2() {
    web_cmake "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

recipe_freetype() {
    web_cmake "$1" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

recipe_sdl2_ttf() {
    web_cmake "$1" "$2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

recipe_box2d() {
    web_cmake "$1" "$2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

# Debian's source has no single-file sqlite3.c: generate it with the host compiler, then compile it for
# the web.
recipe_sqlite() {
    local tree="$1" build="$2"
    rm -rf "$build"
    mkdir -p "$build" "$prefix/include" "$prefix/lib"
    (cd "$build" && "$tree/configure" --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c)
    emcc -O2 -c "$build/sqlite3.c" -o "$build/sqlite3.o" -DSQLITE_THREADSAFE=0 \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0
    rm -f "$prefix/lib/libsqlite3.a"
    emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
    cp "$build/sqlite3.h" "$prefix/include/"
}

build_libraries() {
    ensure_deb_src
    mkdir -p "$prefix" "$sources"
    export NODE_PATH=/usr/share/nodejs
    emscripten_version="$(dpkg-query -W -f '${Version}' emscripten)"
    # Two builds on the machine (two clones) take turns at the shared prefix.
    exec 9>"$cache/.lock"
    flock 9
    build_library sdl2 libsdl2 recipe_sdl2
    build_library freetype freetype recipe_freetype
    build_library sdl2_ttf libsdl2-ttf recipe_sdl2_ttf
    build_library box2d box2d recipe_box2d
    build_library sqlite sqlite3 recipe_sqlite
    flock -u 9
}

build_libraries
[ "${1:-}" = libs ] && exit 0

# The game.
export NODE_PATH=/usr/share/nodejs # emscripten's optimiser needs Debian's acorn
started=$SECONDS
emcmake cmake -S . -B "$web/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARROW_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$web/game" -j"$jobs"
python3 scripts/web_dist.py "$web/game" app/web "$web/dist"
echo "web.sh: build-web/dist/ built in $((SECONDS - started)) s:"
for f in "$web"/dist/*; do
    case "$f" in *.br | *.gz) continue ;; esac
    if [ -f "$f.br" ]; then
        printf '  %-34s %9d bytes, %9d brotli, %9d gzip\n' "$(basename "$f")" "$(stat -c %s "$f")" \
            "$(stat -c %s "$f.br")" "$(stat -c %s "$f.gz")"
    else
        printf '  %-34s %9d bytes\n' "$(basename "$f")" "$(stat -c %s "$f")"
    fi
done

# The browser tests and figures: Debian's chromium driven by puppeteer-core at the version the lock file
# pins, and sqlite3 to read back the store.
if [ "${1:-}" = test ] || [ "${1:-}" = measure ] || [ "${1:-}" = lighthouse ] || [ "${1:-}" = kills ]; then
    install_missing chromium sqlite3
    # A machine may carry its own node with npm inside, which Debian's npm package conflicts with.
    command -v npm >/dev/null 2>&1 || install_missing nodejs npm
    if [ "$1" = lighthouse ]; then
        (cd bench/web && npm ci --no-audit --no-fund --loglevel=error && node lighthouse.mjs)
        exit 0
    fi
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    if [ "$1" = test ]; then
        (cd tests/web && node --test --test-concurrency=1 web.test.mjs delivery.test.mjs store.test.mjs)
    elif [ "$1" = kills ]; then
        (cd tests/web && node kills.mjs "${@:2}")
    else
        (cd tests/web && node measure.mjs)
    fi
fi
