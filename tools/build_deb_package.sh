#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a Release build and checks it: the desktop
# entry and the AppStream metainfo are validated, lintian must report no
# error and no warning, then the package is installed on this machine,
# /usr/bin/avrel_obj_list --version is run, and the package is removed.
# Not part of ./test: it takes minutes and needs root for dpkg.
#   tools/build_deb_package.sh [BUILD_DIR]     (default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-deps.sh

build_dir=${1:-build-deb}
package_tools=(lintian dpkg-dev desktop-file-utils appstream file)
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

step "desktop-file-validate resources/avrel_obj_list.desktop"
desktop-file-validate resources/avrel_obj_list.desktop
step "appstreamcli validate --no-net"
appstreamcli validate --no-net resources/net.avrel.avrel_obj_list.metainfo.xml

# Debian's hardening flags (stack protector, fortify, relro, bindnow);
# CMake reads CPPFLAGS from nowhere, so they join CXXFLAGS.
step "Release build in $build_dir"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DAVREL_BUILD_TESTS=OFF -DAVREL_BUILD_BENCHMARKS=OFF -DAVREL_BUILD_TOOLS=OFF \
    -DCMAKE_STRIP="$PWD/tools/deb_strip.sh" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" >/dev/null

step "cpack -G DEB"
version=$(sed -n 's/^#define AVREL_VERSION "\(.*\)"$/\1/p' "$build_dir/src/avrel_config.h")
architecture=$(dpkg --print-architecture)
deb="$build_dir/avrel-obj-list_${version}_${architecture}.deb"
rm -f "$deb"
(cd "$build_dir" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || { echo "cpack made no $deb" >&2; exit 1; }
echo "$deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

step "appstreamcli validate-tree --no-net (the package's files)"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
appstreamcli validate-tree --no-net "$tree"
desktop-file-validate "$tree/usr/share/applications/avrel_obj_list.desktop"
rm -rf "$tree"
trap - EXIT

step "lintian $(lintian --version)"
# Informational and pedantic tags are shown too, but only an error or a
# warning fails the check.
lintian --display-info --pedantic --fail-on error,warning "$deb"
echo "lintian: no error, no warning"

step "dpkg -i, --version, dpkg -r"
avrel_as_root dpkg -i "$deb"
trap 'avrel_as_root dpkg -r avrel-obj-list >/dev/null 2>&1 || true' EXIT
installed_version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/avrel_obj_list --version)
echo "/usr/bin/avrel_obj_list --version: $installed_version"
[ "$installed_version" = "avrel_obj_list $version" ]
sim_version=$(/usr/bin/avrel_tcs_sim --version)
echo "/usr/bin/avrel_tcs_sim --version: $sim_version"
[ "$sim_version" = "avrel_tcs_sim $version" ]
file /usr/lib/avrel_obj_list/avrel_obj_list /usr/bin/avrel_tcs_sim
# The installed simulator must start on its own demo data, without complaint.
sim_output=$(mktemp)
sim_errors=$(mktemp)
/usr/bin/avrel_tcs_sim --port 0 >"$sim_output" 2>"$sim_errors" &
sim_pid=$!
for _ in $(seq 100); do
    [ -s "$sim_output" ] && break
    sleep 0.05
done
kill "$sim_pid" 2>/dev/null || true
wait "$sim_pid" 2>/dev/null || true
echo "/usr/bin/avrel_tcs_sim --port 0: $(head -n 1 "$sim_output")"
grep -Eq '^127\.0\.0\.1:[0-9]+$' "$sim_output" && [ ! -s "$sim_errors" ] \
    || { cat "$sim_errors" >&2; echo "the installed simulator did not start cleanly" >&2; exit 1; }
rm -f "$sim_output" "$sim_errors"
man -w avrel_obj_list avrel_tcs_sim
avrel_as_root dpkg -r avrel-obj-list
trap - EXIT
dpkg-query -W -f='${Status}\n' avrel-obj-list 2>/dev/null | grep -q '^install ok installed' \
    && { echo "avrel-obj-list is still installed" >&2; exit 1; }
echo "Package built, checked, installed and removed: $deb"
