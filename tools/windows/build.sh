#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the client and the simulator for 64-bit Windows on Debian 12,
# runs the suite under Wine and makes the ZIP and the NSIS installer.
#
#   tools/windows/build.sh [step...]
#
# Steps, in order (all of them when none is named):
#   deps       Debian packages and the source packages of Qt, ERFA, httplib
#   qt         Qt 5.15 qtbase cross-built into the cache (reused when there)
#   erfa       static ERFA for mingw with an erfa.pc
#   httplib    the single-header cpp-httplib from its source package
#   configure  CMake in build-windows/ with tools/windows/toolchain.cmake
#   build      the client, the simulator and the tests
#   test       the whole suite under Wine, offscreen
#   package    the ZIP and the 64-bit NSIS installer
#   installed  install the NSIS package under Wine, run --version and a
#              short run against the simulator from it, uninstall
#
# Everything built from outside the tree lives in the cache folder
# ($XDG_CACHE_HOME/avrel-windows, ~/.cache/avrel-windows by default).
set -euo pipefail

TREE=$(cd "$(dirname "$0")/../.." && pwd)
HERE="$TREE/tools/windows"
CACHE=${AVREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/avrel-windows}
BUILD=${AVREL_WINDOWS_BUILD:-$TREE/build-windows}
QT_PREFIX="$CACHE/qt5"
DEPS_PREFIX="$CACHE/deps"
SRC="$CACHE/src"
QT_JOBS=${QT_JOBS:-10}
JOBS=${JOBS:-8}
read -r -a CTEST_ARGS <<<"${CTEST_ARGS:-}"
CROSS=x86_64-w64-mingw32
export WINEPREFIX=${WINEPREFIX:-$CACHE/wine}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}

say() { printf '== %s\n' "$*" >&2; }

sudo_maybe() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

step_deps() {
    local pkgs=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64
        wine nsis ninja-build cmake pkg-config dpkg-dev qttools5-dev
        qttools5-dev-tools qttranslations5-l10n qtbase5-dev fonts-dejavu-core
        xvfb x11-utils imagemagick zip curl)
    if ! grep -rqs '^\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        say "no deb-src entry for bookworm: adding /etc/apt/sources.list.d/avrel-windows-src.sources"
        sudo_maybe tee /etc/apt/sources.list.d/avrel-windows-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
        sudo_maybe apt-get update
    fi
    local missing=()
    for p in "${pkgs[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        say "installing ${missing[*]}"
        sudo_maybe env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
    fi
    mkdir -p "$SRC"
    local s
    for s in qtbase-opensource-src erfa cpp-httplib; do
        if ! ls -d "$SRC/$s"-*/ >/dev/null 2>&1; then
            say "apt-get source $s"
            (cd "$SRC" && apt-get source "$s")
        fi
    done
}

src_dir() { ls -d "$SRC/$1"-*/ 2>/dev/null | grep -v '\.orig' | head -1; }

step_qt() {
    if [ -x "$QT_PREFIX/bin/qmake" ] && [ -f "$QT_PREFIX/bin/Qt5Widgets.dll" ]; then
        say "cross Qt found in $QT_PREFIX"
    else
        local qsrc; qsrc=$(src_dir qtbase-opensource-src)
        [ -n "$qsrc" ] || { echo "qtbase sources missing: run the deps step" >&2; exit 1; }
        local qbuild="$CACHE/qt5-build"
        rm -rf "$qbuild" "$QT_PREFIX"; mkdir -p "$qbuild"
        say "building Qt from $qsrc (make -j$QT_JOBS)"
        # Debian's dfsg tarball has no 3rdparty/wintab nor 3rdparty/sqlite.
        (cd "$qbuild" && "$qsrc/configure" -xplatform win32-g++ \
            -device-option CROSS_COMPILE=$CROSS- -prefix "$QT_PREFIX" \
            -opensource -confirm-license -release -shared \
            -nomake examples -nomake tests -no-opengl -no-dbus -no-icu \
            -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz \
            -no-sql-sqlite -no-sql-odbc -no-openssl -no-feature-tabletevent \
            && make -j"$QT_JOBS" && make install)
        rm -rf "$qbuild"
    fi
    # The offscreen platform warns in every window without fonts of its own.
    mkdir -p "$QT_PREFIX/lib/fonts" "$QT_PREFIX/translations"
    cp -u /usr/share/fonts/truetype/dejavu/*.ttf "$QT_PREFIX/lib/fonts/"
    cp -u /usr/share/qt5/translations/qt_*.qm /usr/share/qt5/translations/qtbase_*.qm \
        "$QT_PREFIX/translations/"
}

step_erfa() {
    if [ -f "$DEPS_PREFIX/lib/liberfa.a" ]; then say "ERFA found in $DEPS_PREFIX"; return; fi
    local esrc; esrc=$(src_dir erfa)
    [ -n "$esrc" ] || { echo "ERFA sources missing: run the deps step" >&2; exit 1; }
    local obj="$CACHE/erfa-build"
    rm -rf "$obj"; mkdir -p "$obj" "$DEPS_PREFIX/lib/pkgconfig" "$DEPS_PREFIX/include"
    local version; version=$(sed -n 's/^AC_INIT(\[erfa\], *\[\([^]]*\)\].*/\1/p' "$esrc/configure.ac")
    # erfaversion.c takes from config.h what configure would have written.
    local sofa; sofa=$(sed -n 's/.*AC_DEFINE(\[SOFA_VERSION\], *\["\([0-9]*\)"\].*/\1/p' "$esrc/configure.ac")
    IFS=. read -r vmaj vmin vmic <<<"${version:-2.0.0}"
    printf '#define PACKAGE_VERSION "%s"\n#define PACKAGE_VERSION_MAJOR %s\n#define PACKAGE_VERSION_MINOR %s\n#define PACKAGE_VERSION_MICRO %s\n#define SOFA_VERSION "%s"\n' \
        "${version:-2.0.0}" "$vmaj" "$vmin" "${vmic:-0}" "$sofa" > "$obj/config.h"
    ls "$esrc"/src/*.c | grep -v '/t_erfa_c' \
        | xargs -P "$JOBS" -I{} sh -c '$0-gcc -O2 -DHAVE_CONFIG_H -I"$1" -c "{}" -o "$1/$(basename "{}" .c).o"' "$CROSS" "$obj"
    $CROSS-ar rcs "$DEPS_PREFIX/lib/liberfa.a" "$obj"/*.o
    cp "$esrc"/src/erfa*.h "$DEPS_PREFIX/include/"
    rm -rf "$obj"
    cat > "$DEPS_PREFIX/lib/pkgconfig/erfa.pc" <<PC
prefix=$DEPS_PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: Erfa
Description: Essential Routines for Fundamental Astronomy (static, mingw)
Version: ${version:-2.0.0}
Libs: -L\${libdir} -lerfa
Cflags: -I\${includedir}
PC
}

# Debian's installed header is the split one that needs its shared library;
# the source package has the whole header. No TLS: the TCS is plain HTTP.
step_httplib() {
    local hsrc; hsrc=$(src_dir cpp-httplib)
    [ -n "$hsrc" ] || { echo "cpp-httplib sources missing: run the deps step" >&2; exit 1; }
    mkdir -p "$DEPS_PREFIX/include" "$DEPS_PREFIX/lib/pkgconfig"
    cp "$hsrc/httplib.h" "$DEPS_PREFIX/include/"
    local version; version=$(sed -n 's/.*CPPHTTPLIB_VERSION "\(.*\)".*/\1/p' "$hsrc/httplib.h")
    cat > "$DEPS_PREFIX/lib/pkgconfig/cpp-httplib.pc" <<PC
prefix=$DEPS_PREFIX
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP server and client library (header only, mingw)
Version: ${version:-0.11.4}
Libs: -lws2_32
Cflags: -I\${includedir}
PC
}

step_configure() {
    # The benchmarks read Linux's /proc and rusage: they stay native.
    cmake -G Ninja -S "$TREE" -B "$BUILD" \
        -DCMAKE_TOOLCHAIN_FILE="$HERE/toolchain.cmake" \
        -DAVREL_WINDOWS_CACHE="$CACHE" \
        -DCMAKE_BUILD_TYPE=Release \
        -DAVREL_BUILD_BENCHMARKS=OFF
}

step_build() {
    cmake --build "$BUILD" -j"$JOBS"
}

# A fresh wineserver for the run: after a killed program, windows of later
# ones did not appear until the old server went.
# It is started and used once first, so that the programs of a parallel run
# do not race to start it and to bring the prefix up to date.
fresh_wineserver() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    [ "${1:-}" = stop ] && return
    # Detached from this script's output, which it would hold open.
    wineserver -p </dev/null >/dev/null 2>&1
    "$HERE/wine-run" cmd /c exit </dev/null >/dev/null 2>&1
}

step_test() {
    fresh_wineserver
    local rc=0
    (cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$JOBS" "${CTEST_ARGS[@]}") || rc=$?
    fresh_wineserver stop
    return $rc
}

step_package() {
    rm -f "$BUILD"/avrel-obj-list-*-win64.zip "$BUILD"/avrel-obj-list-*-win64.exe
    (cd "$BUILD" && cpack -G ZIP && cpack -G NSIS)
    ls -l "$BUILD"/avrel-obj-list-*-win64.zip "$BUILD"/avrel-obj-list-*-win64.exe
}

# The NSIS package as an administrator would use it: installed silently into
# a folder of the script's choice, the installed programs run, uninstalled.
step_installed() {
    local installer; installer=$(ls "$BUILD"/avrel-obj-list-*-win64.exe | head -1)
    local drive_c="$WINEPREFIX/drive_c"
    # /D= is read unquoted: Wine would quote a folder with a blank.
    local win_dir='C:\AvrelTest\Avrel_Obj_List' dir="$drive_c/AvrelTest/Avrel_Obj_List"
    local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Avrel_Obj_List'
    local work; work=$(mktemp -d)
    fresh_wineserver
    # What an interrupted run left would make the installer ask first.
    rm -rf "$drive_c/AvrelTest" "$drive_c/avrel-installed-data"
    "$HERE/wine-run" reg delete "$key" /f >/dev/null 2>&1 || true
    "$HERE/wine-run" "$installer" /S "/D=$win_dir" || { echo "the installer failed" >&2; return 1; }
    [ -x "$dir/bin/avrel_obj_list.exe" ] || { echo "not installed in $dir" >&2; return 1; }
    "$HERE/wine-run" reg query "$key" /v UninstallString | tr -d '\r' | grep -q 'Uninstall.exe' \
        || { echo "no uninstall entry" >&2; return 1; }

    local version; version=$("$HERE/wine-run" "$dir/bin/avrel_obj_list.exe" --version | tr -d '\r')
    say "installed --version: $version"
    [ "$version" = "avrel_obj_list 1.0.0" ] || return 1

    # The installed simulator on a free loopback port, and the installed
    # client against it for a few seconds, offscreen.
    "$HERE/wine-run" "$dir/bin/avrel_tcs_sim.exe" --port 0 >"$work/sim.out" 2>"$work/sim.err" &
    local sim_pid=$! host=""
    for _ in $(seq 100); do
        host=$(head -1 "$work/sim.out" 2>/dev/null | tr -d '\r')
        [ -n "$host" ] && break
        sleep 0.2
    done
    case "$host" in 127.0.0.1:*) ;; *) echo "the installed simulator gave no address" >&2; return 1 ;; esac
    curl -s --max-time 10 "http://$host/tcs/atcs_get.cgi?User=guest&Pass=plume" >"$work/state.txt"
    grep -q '^State=Ok' "$work/state.txt" || { echo "no valid state reply from $host" >&2; return 1; }
    # The package holds the windows platform alone: an X server of its own.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    local xvfb_pid=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    DISPLAY=":$(head -1 "$work/display")" AVREL_TCS_HOST="$host" AVREL_DATA_DIR='C:\avrel-installed-data' \
        timeout 20 "$HERE/wine-run" "$dir/bin/avrel_obj_list.exe" >"$work/client.out" 2>"$work/client.err" || true
    kill "$sim_pid" "$xvfb_pid" 2>/dev/null || true
    fresh_wineserver
    tr -d '\r' <"$work/client.out" | grep -A2 '^Avrel_Obj_List start ' | tee "$work/start.txt" >&2
    grep -q '^stime=' "$work/start.txt" && grep -q '(windows)$' "$work/start.txt" \
        || { echo "the installed client gave no start lines" >&2; return 1; }
    ls "$drive_c/avrel-installed-data/logs/"*.log >/dev/null \
        && grep -q 'Avrel_Obj_List start' "$drive_c/avrel-installed-data/logs/"*.log \
        || { echo "the installed client wrote no log file" >&2; return 1; }

    # The uninstaller copies itself away and returns at once: wait for it.
    "$HERE/wine-run" "$dir/Uninstall.exe" /S
    for _ in $(seq 100); do [ -e "$dir" ] || break; sleep 0.3; done
    if [ -e "$dir" ]; then
        echo "left after uninstalling:" >&2; find "$dir" >&2; return 1
    fi
    if "$HERE/wine-run" reg query "$key" >/dev/null 2>&1; then
        echo "the uninstall entry stayed" >&2; return 1
    fi
    say "installed package: --version, start lines, state reply and log file checked; uninstalled"
    rm -rf "$work" "$drive_c/avrel-installed-data"
    fresh_wineserver stop
}

case "${1:-}" in
    "") steps=(deps qt erfa httplib configure build test package installed) ;;
    *) steps=("$@") ;;
esac
for s in "${steps[@]}"; do
    say "step $s"
    "step_$s"
done
