#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's PNG icons from avrel_obj_list.svg (rsvg-convert, in
# the Debian package librsvg2-bin). Run from this folder; the PNG files are
# committed, so a build never needs the renderer.
#   avrel_obj_list.png              window icon, 64 x 64, also the 64 px theme icon
#   avrel_obj_list_icon.png         About page icon, 128 x 128, also the 128 px theme icon
#   icons/avrel_obj_list_N.png      the other theme sizes
set -e

render() {
    rsvg-convert --width "$1" --height "$1" --format png --output "$2" avrel_obj_list.svg
}

render 64 avrel_obj_list.png
render 128 avrel_obj_list_icon.png
mkdir -p icons
for size in 16 22 24 32 48 256; do
    render "$size" "icons/avrel_obj_list_$size.png"
done
