#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source package and the two binary packages
# (avrel-obj-list, avrel-tcs-sim, and their -dbgsym) from debian/ with
# dpkg-buildpackage, and checks them: lintian on the .changes must report
# no error and no warning, then both packages are installed on this
# machine, the installed programs answer --version, the package test
# (debian/tests/installed-client) runs against them, and both are purged.
# Not part of ./test: it takes minutes and needs root for dpkg.
#   tools/build_deb_package.sh [--reproducible] [OUTPUT_DIR]   (default build-deb)
# --reproducible builds twice more, without the tests, in two folders of
# different names, and compares the packages byte for byte (diffoscope
# shows any difference).
# DEB_BUILD_OPTIONS passes through (DEB_BUILD_OPTIONS=nocheck skips the
# suite during the build).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 [--reproducible] [OUTPUT_DIR]" >&2; exit 2; }
reproducible=0
output=build-deb
while [ $# -gt 0 ]; do
    case "$1" in
        --reproducible) reproducible=1 ;;
        -h|--help) echo "usage: $0 [--reproducible] [OUTPUT_DIR]"; exit 0 ;;
        -*) usage ;;
        *) output=$1 ;;
    esac
    shift
done

source tools/install-deps.sh
package_tools=(dpkg-dev debhelper devscripts lintian fakeroot desktop-file-utils appstream)
[ "$reproducible" -eq 1 ] && package_tools+=(diffoscope-minimal)
missing=()
for package in "${package_tools[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    avrel_as_root apt-get update -qq
    avrel_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

step() { printf '\n== %s\n' "$*"; }

step "desktop-file-validate, appstreamcli validate --no-net"
desktop-file-validate resources/avrel_obj_list.desktop
appstreamcli validate --no-net resources/net.avrel.avrel_obj_list.metainfo.xml

step "apt-get build-dep ./"
avrel_as_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./ >/dev/null
dpkg-checkbuilddeps

source_name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
architecture=$(dpkg --print-architecture)

# dpkg-source packs the whole folder of a native package, so the build
# runs in a copy of the files git tracks (with their changes in the work
# tree), never beside build folders.
build_in() {
    local folder=$1
    rm -rf "$folder"
    mkdir -p "$folder/$source_name-$version"
    git ls-files -z --cached | while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done \
        | tar --null -T - -cf - | tar -xf - -C "$folder/$source_name-$version"
    (cd "$folder/$source_name-$version" && dpkg-buildpackage -us -uc -j"${AVREL_JOBS:-$(nproc)}")
}

mkdir -p "$output"
output=$(cd "$output" && pwd)
step "dpkg-buildpackage -us -uc in $output"
build_in "$output/build"
changes="$output/build/${source_name}_${version}_${architecture}.changes"
[ -f "$changes" ] || { echo "dpkg-buildpackage made no $changes" >&2; exit 1; }
ls -l "$output/build/"*.deb "$output/build/"*.dsc "$output/build/"*.tar.*

step "lintian $(lintian --version)"
# Informational and pedantic tags are shown too, but only an error or a
# warning fails the check.
lintian --display-info --pedantic --fail-on error,warning "$changes"
echo "lintian: no error, no warning"

client_deb="$output/build/avrel-obj-list_${version}_${architecture}.deb"
sim_deb="$output/build/avrel-tcs-sim_${version}_${architecture}.deb"
step "dpkg -i, --version, the package test, dpkg -P"
avrel_as_root dpkg -i "$client_deb" "$sim_deb"
trap 'avrel_as_root dpkg -P avrel-obj-list avrel-tcs-sim >/dev/null 2>&1 || true' EXIT
installed_version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/avrel_obj_list --version)
echo "/usr/bin/avrel_obj_list --version: $installed_version"
[ "$installed_version" = "avrel_obj_list $version" ]
sim_version=$(/usr/bin/avrel_tcs_sim --version)
echo "/usr/bin/avrel_tcs_sim --version: $sim_version"
[ "$sim_version" = "avrel_tcs_sim $version" ]
man -w avrel_obj_list avrel_tcs_sim
debian/tests/installed-client
avrel_as_root dpkg -P avrel-obj-list avrel-tcs-sim
trap - EXIT
for package in avrel-obj-list avrel-tcs-sim; do
    if dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'installed'; then
        echo "$package is still installed" >&2
        exit 1
    fi
done
[ ! -e /etc/xdg/avrel_obj_list ] || { echo "purge left /etc/xdg/avrel_obj_list" >&2; exit 1; }
echo "Packages built, checked, installed and purged: $client_deb $sim_deb"

if [ "$reproducible" -eq 1 ]; then
    step "reproducible: two more builds (nocheck) in folders of different names"
    DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" build_in "$output/first"
    DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" build_in "$output/second-build-folder"
    differ=0
    for deb in "$output/first/"*.deb; do
        name=$(basename "$deb")
        other="$output/second-build-folder/$name"
        # diffoscope prints nothing and exits 0 when the two are the same.
        if diffoscope "$deb" "$other"; then
            echo "identical (diffoscope): $name $(sha256sum "$deb" | cut -d' ' -f1)"
        else
            echo "DIFFERENT: $name" >&2
            differ=1
        fi
    done
    [ "$differ" -eq 0 ] || exit 1
fi
