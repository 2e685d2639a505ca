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

# The backup panel's OK and Cancel (80 x 26, the word drawn in) and the spin controls'
# step buttons (24 x 14, a plus or a minus).
panelbtn() { # FILE FILL TEXT
    convert -size 80x26 xc:none -fill "$2" -stroke '#4a4a4a' -strokewidth 1 -draw 'roundrectangle 0,0 79,25 4,4' \
        -stroke none -fill '#111111' -font DejaVu-Sans -pointsize 13 -gravity center -annotate +0+0 "$3" \
        -strip "PNG32:$1"
}
panelbtn "$tool/btn-ok.png" '#f4f4f4' 'OK'
panelbtn "$tool/btn-ok-down.png" '#cfcfcf' 'OK'
panelbtn "$tool/btn-cancel.png" '#f4f4f4' 'Cancel'
panelbtn "$tool/btn-cancel-down.png" '#cfcfcf' 'Cancel'

stepbtn() { # FILE FILL GLYPH-DRAW
    convert -size 24x14 xc:none -fill "$2" -stroke '#5a5a5a' -strokewidth 1 -draw 'rectangle 0,0 23,13' \
        -stroke '#202020' -strokewidth 2 -draw "$3" -strip "PNG32:$1"
}
stepbtn "$tool/plus.png" '#ececec' 'line 8,7 16,7 line 12,3 12,11'
stepbtn "$tool/plus-down.png" '#c4c4c4' 'line 8,7 16,7 line 12,3 12,11'
stepbtn "$tool/minus.png" '#ececec' 'line 8,7 16,7'
stepbtn "$tool/minus-down.png" '#c4c4c4' 'line 8,7 16,7'

# Title-bar buttons of the tool's windows (20 x 18): close (a cross) and minimise (a bar),
# each up, over and down.
winbtn() { # FILE FILL GLYPH-DRAW
    convert -size 20x18 xc:none -fill "$2" -draw 'roundrectangle 0,0 19,17 3,3' \
        -stroke '#d8d8d8' -strokewidth 2 -fill none -draw "$3" -strip "PNG32:$1"
}
for state in '':'#2c2c2c' -over:'#4a4a4a' -down:'#161616'; do
    s=${state%%:*}; c=${state#*:}
    winbtn "$tool/btn-window-close$s.png" "$(test "$s" = -over && echo '#a8382a' || echo "$c")" 'line 6,5 13,12 line 13,5 6,12'
    winbtn "$tool/btn-window-min$s.png" "$c" 'line 6,12 13,12'
done
