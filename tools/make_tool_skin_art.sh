#!/usr/bin/env bash
# Draws the backup tool skin's bitmap art (original, generated here). Called by
# make_skin_art.sh; needs ImageMagick. Commit the results.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=resources/tool-skin
ui="$tool/ui"
mkdir -p "$ui"

# Dialog buttons (Send, Cancel, OK): a grey rounded bar; the skin puts the text on it.
button() { # FILE FILL
    convert -size 90x32 xc:none -fill "$2" -stroke '#5a5a5a' -strokewidth 1 -draw 'roundrectangle 0,0 89,31 5,5' \
        -strip "PNG32:$1"
}
button "$ui/btn_up.png" '#f4f4f4'
button "$ui/btn_over.png" '#ffffff'
button "$ui/btn_down.png" '#d6d6d6'
button "$ui/btn_disabled.png" '#c8c8c8'

# The destination chooser of the bank dialog: a wide field with an arrow on the right.
destination() { # FILE FILL
    convert -size 335x28 xc:none -fill "$2" -stroke '#7a7a7a' -strokewidth 1 -draw 'roundrectangle 0,0 334,27 3,3' \
        -stroke none -fill '#3c3c3c' -draw 'polygon 313,11 325,11 319,18' -strip "PNG32:$1"
}
destination "$ui/destination_up.png" '#ffffff'
destination "$ui/destination_over.png" '#f0f4f8'
destination "$ui/destination_down.png" '#dfe5ec'
