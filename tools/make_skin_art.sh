#!/usr/bin/env bash
# Draws the skin's bitmap art (original, generated here). Needs ImageMagick.
# Rerun after changing it and commit the results.
set -euo pipefail
cd "$(dirname "$0")/.."
skin=resources/skin
tool=resources/tool-skin
mkdir -p "$skin/bg" "$tool"

# The fallback for an image the skin names but does not hold: a magenta and grey check
# with a cross, impossible to mistake for real art.
missing() {
    convert -size 32x32 pattern:checkerboard -fill '#ff00ff' -opaque black \
        -stroke '#ffffff' -strokewidth 2 -draw 'line 4,4 27,27' -draw 'line 27,4 4,27' \
        -strip "PNG32:$1"
}
missing "$skin/missing_image_release.png"
missing "$tool/missing_image_release.png"

# Main screen background: a dark vertical gradient with a faint grid.
convert -size 1538x922 gradient:'#2b2e33'-'#15171a' \
    \( -size 1538x922 xc:none -stroke '#ffffff10' -strokewidth 1 \
       -draw "$(for x in $(seq 0 64 1538); do printf 'line %d,0 %d,922 ' "$x" "$x"; done)" \
       -draw "$(for y in $(seq 0 64 922); do printf 'line 0,%d 1538,%d ' "$y" "$y"; done)" \) \
    -composite -strip "PNG24:$skin/bg/main_background.png"
