#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages and locales that building, running and
# testing need, and only those that are missing. Sourced by ./run and ./test.
set -euo pipefail

avrel_packages=(
    cmake g++ make pkg-config
    qtbase5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n libgl-dev
    libcpp-httplib-dev liberfa-dev
    xvfb xauth fonts-dejavu-core locales clang-format
)
# Locales that the tests switch to (decimal comma, Russian interface, a
# list in the locale's 8-bit character set).
avrel_locales=(de_DE.UTF-8 ru_RU.UTF-8 en_US.UTF-8 ru_RU.KOI8-R)

avrel_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "Need root to run: $*" >&2
        return 1
    fi
}

avrel_missing=()
for package in "${avrel_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        avrel_missing+=("$package")
    fi
done
if [ "${#avrel_missing[@]}" -gt 0 ]; then
    echo "Installing Debian packages: ${avrel_missing[*]}"
    avrel_as_root apt-get update -qq
    avrel_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${avrel_missing[@]}" >/dev/null
fi

avrel_have_locales=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-')
avrel_generate=0
for wanted in "${avrel_locales[@]}"; do
    normalised=$(echo "$wanted" | tr 'A-Z' 'a-z' | tr -d '-')
    if ! grep -qx "$normalised" <<<"$avrel_have_locales"; then
        charset=${wanted#*.}
        avrel_as_root sed -i -E "s/^# *(${wanted}) ${charset}/\\1 ${charset}/" /etc/locale.gen
        grep -q "^${wanted} ${charset}" /etc/locale.gen || echo "${wanted} ${charset}" | avrel_as_root tee -a /etc/locale.gen >/dev/null
        avrel_generate=1
    fi
done
if [ "$avrel_generate" -eq 1 ]; then
    echo "Generating locales: ${avrel_locales[*]}"
    avrel_as_root locale-gen >/dev/null
fi
