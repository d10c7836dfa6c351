#!/bin/sh
# Draws the program's two icons (ImageMagick). Run from this folder; the
# PNG files are committed, so a build never needs ImageMagick.
#   avrel_obj_list.png       window icon, 64 x 64
#   avrel_obj_list_icon.png  About page icon, 128 x 128
set -e

draw() {
    size=$1
    out=$2
    s=$(echo "$size / 128" | bc -l)
    p() { printf '%.1f' "$(echo "$1 * $s" | bc -l)"; }
    convert -size "${size}x${size}" xc:none \
        -fill '#0b1a3c' -stroke '#5f7fbf' -strokewidth "$(p 3)" \
        -draw "circle $(p 64),$(p 64) $(p 64),$(p 3)" \
        -stroke none -fill '#fff6c0' \
        -draw "circle $(p 30),$(p 30) $(p 30),$(p 33)" \
        -draw "circle $(p 92),$(p 22) $(p 92),$(p 24)" \
        -draw "circle $(p 104),$(p 50) $(p 104),$(p 53)" \
        -draw "circle $(p 50),$(p 16) $(p 50),$(p 18)" \
        -draw "circle $(p 20),$(p 62) $(p 20),$(p 64)" \
        -fill none -stroke '#7fd37f' -strokewidth "$(p 2)" \
        -draw "arc $(p 14),$(p 14) $(p 114),$(p 114) 200 340" \
        -stroke '#7fd37f' -strokewidth "$(p 1.5)" \
        -draw "line $(p 64),$(p 8) $(p 64),$(p 120)" \
        -stroke none -fill '#d8d8e0' \
        -draw "polygon $(p 38),$(p 92) $(p 86),$(p 36) $(p 98),$(p 46) $(p 50),$(p 102)" \
        -fill '#f0f0f8' \
        -draw "polygon $(p 86),$(p 36) $(p 94),$(p 27) $(p 106),$(p 37) $(p 98),$(p 46)" \
        -fill '#9090a0' \
        -draw "polygon $(p 58),$(p 96) $(p 70),$(p 96) $(p 80),$(p 118) $(p 48),$(p 118)" \
        -fill '#ff5050' -stroke '#ffffff' -strokewidth "$(p 1.5)" \
        -draw "line $(p 96),$(p 8) $(p 96),$(p 20)" \
        -draw "line $(p 90),$(p 14) $(p 102),$(p 14)" \
        "PNG32:$out"
}

draw 64 avrel_obj_list.png
draw 128 avrel_obj_list_icon.png
