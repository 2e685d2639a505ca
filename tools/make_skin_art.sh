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

# Window chrome: title-bar window buttons (up, over, down; maximise also on states),
# the three title-bar buttons, dialog icons in two sizes, the logo and the Close button.
ui="$skin/ui"
mkdir -p "$ui"

# winbtn FILE FILL GLYPH-DRAW: an 18x18 rounded square with a light glyph.
winbtn() {
    convert -size 18x18 xc:none -fill "$2" -stroke '#00000060' -strokewidth 1 \
        -draw 'roundrectangle 0,0 17,17 4,4' -stroke '#f0f0f0' -strokewidth 2 -fill none \
        -draw "$3" -strip "PNG32:$1"
}
for state in up:'#3a3e45' over:'#50565f' down:'#24272c'; do
    s=${state%%:*}; c=${state#*:}
    winbtn "$ui/win_close_$s.png" "$(test "$s" = over && echo '#b8402f' || echo "$c")" 'line 5,5 12,12 line 12,5 5,12'
    winbtn "$ui/win_minimise_$s.png" "$c" 'line 5,12 12,12'
    winbtn "$ui/win_maximise_$s.png" "$c" 'rectangle 5,5 12,12'
    winbtn "$ui/win_maximise_on_$s.png" "$c" 'rectangle 4,7 10,13 line 7,4 13,4 line 13,4 13,10'
done

# Title-bar buttons: pause (two bars), settings (a cog-like ring), view size (two squares).
tbtn() {
    convert -size 22x18 xc:none -fill "$2" -draw 'roundrectangle 0,0 21,17 4,4' \
        -fill '#e6e6e6' -stroke none -draw "$3" -strip "PNG32:$1"
}
for state in up:'#3a3e45' over:'#50565f' down:'#24272c'; do
    s=${state%%:*}; c=${state#*:}
    tbtn "$ui/title_pause_$s.png" "$c" 'rectangle 7,4 9,13 rectangle 12,4 14,13'
    tbtn "$ui/title_settings_$s.png" "$c" 'circle 11,9 11,3 fill '"$c"' circle 11,9 11,7'
    tbtn "$ui/title_viewsize_$s.png" "$c" 'rectangle 4,4 11,11 fill '"$c"' rectangle 5,5 10,10 fill #e6e6e6 rectangle 12,8 17,13'
done

# Dialog icons: a red octagon (stop), a blue disc with "?" and an amber triangle with "!".
icon() { # FILE SIZE
    local f=$1 n=$2 kind=$3 m=$(( $2 - 1 )) h=$(( $2 / 2 ))
    case $kind in
    stop)
        local a=$(( n * 3 / 10 )) b=$(( n * 7 / 10 ))
        convert -size "${n}x${n}" xc:none -fill '#c8372d' -stroke '#ffffff' -strokewidth 2 \
            -draw "polygon $a,1 $b,1 $(( m - 1 )),$a $(( m - 1 )),$b $b,$(( m - 1 )) $a,$(( m - 1 )) 1,$b 1,$a" \
            -stroke none -fill white -draw "rectangle $(( n / 4 )),$(( h - n / 12 )) $(( m - n / 4 )),$(( h + n / 12 ))" \
            -strip "PNG32:$f" ;;
    question)
        convert -size "${n}x${n}" xc:none -fill '#2f6fb8' -stroke '#ffffff' -strokewidth 2 \
            -draw "circle $h,$h $h,1" -stroke none -fill white -font DejaVu-Sans-Bold \
            -pointsize $(( n * 2 / 3 )) -gravity center -annotate +0+1 '?' -strip "PNG32:$f" ;;
    warning)
        convert -size "${n}x${n}" xc:none -fill '#e0a21b' -stroke '#3a2a00' -strokewidth 2 \
            -draw "polygon $h,2 $(( m - 1 )),$(( m - 2 )) 1,$(( m - 2 ))" -stroke none -fill '#2a2000' \
            -font DejaVu-Sans-Bold -pointsize $(( n / 2 )) -gravity center -annotate +0+$(( n / 10 )) '!' \
            -strip "PNG32:$f" ;;
    esac
}
for kind in stop question warning; do
    icon "$ui/icon_${kind}.png" 48 "$kind"
    icon "$ui/icon_${kind}_small.png" 24 "$kind"
done

# Logo: the product name over an amber bar.
convert -size 240x64 xc:none -fill '#e0a21b' -draw 'roundrectangle 0,50 239,55 2,2' \
    -fill '#f0f0f0' -font DejaVu-Sans-Bold -pointsize 30 -gravity north -annotate +0+6 'ZQ3-Edit' \
    -strip "PNG32:$ui/logo.png"

# Close button of the message dialogs: off and on.
convert -size 96x28 xc:none -fill '#3a3e45' -stroke '#70757d' -strokewidth 1 \
    -draw 'roundrectangle 0,0 95,27 5,5' -strip "PNG32:$ui/dialog_button_up.png"
convert -size 96x28 xc:none -fill '#24272c' -stroke '#e0a21b' -strokewidth 1 \
    -draw 'roundrectangle 0,0 95,27 5,5' -strip "PNG32:$ui/dialog_button_down.png"

# The picker: the favourite dot of its cells and the search field's clear button.
mkdir -p "$skin/png"
convert -size 12x12 xc:none -fill '#e0453a' -draw 'circle 5.5,5.5 5.5,1.5' -strip "PNG32:$skin/png/dot-red.png"
searchclear() {
    convert -size 14x14 xc:none -fill "$2" -draw 'circle 6.5,6.5 6.5,0.5' -stroke '#1c1c1c' -strokewidth 1.6 \
        -draw 'line 4,4 9,9' -draw 'line 9,4 4,9' -strip "PNG32:$1"
}
searchclear "$ui/search_clear_up.png" '#8a8a8a'
searchclear "$ui/search_clear_over.png" '#c8c8c8'
searchclear "$ui/search_clear_down.png" '#00ccff'

# Drag cursors of the block grid (24 x 24, light with a dark outline): move (four arrows),
# swap (two opposed arrows), copy (arrow with a plus) and not allowed (a struck ring).
png="$skin/png"
mkdir -p "$png"
cursor() { # FILE DRAW
    convert -size 24x24 xc:none -stroke '#101215' -strokewidth 3 -fill none -draw "$2" \
        -stroke '#f0f0f0' -strokewidth 1.5 -draw "$2" -strip "PNG32:$1"
}
cursor "$png/cursor_move.png" 'line 12,3 12,21 line 3,12 21,12 polyline 9,6 12,3 15,6 polyline 9,18 12,21 15,18 polyline 6,9 3,12 6,15 polyline 18,9 21,12 18,15'
cursor "$png/cursor_swap.png" 'line 4,8 20,8 polyline 16,4 20,8 16,12 line 4,16 20,16 polyline 8,12 4,16 8,20'
cursor "$png/cursor_copy.png" 'polyline 4,4 4,16 8,12 12,19 14,18 10,11 15,11 4,4 line 18,14 18,22 line 14,18 22,18'
cursor "$png/cursor_not_allowed.png" 'circle 12,12 12,3 line 6,6 18,18'

# The preferences pages: the drop-down field (text on the left, arrow on the right) and
# the check mark shown beside an open MIDI port.
dropdown() { # FILE FILL
    convert -size 236x26 xc:none -fill "$2" -stroke '#868887' -strokewidth 1 -draw 'roundrectangle 0,0 235,25 3,3' \
        -stroke none -fill '#444444' -draw 'polygon 216,10 226,10 221,16' -strip "PNG32:$1"
}
dropdown "$skin/dropdown.png" '#ffffff'
dropdown "$skin/dropdown_over.png" '#f2f6fb'
dropdown "$skin/dropdown_down.png" '#dde6f0'
convert -size 18x18 xc:none -stroke '#2e8b3a' -strokewidth 3 -fill none -draw 'polyline 3,9 7,13 15,4' \
    -strip "PNG32:$skin/png/icon-check.png"

# The update dialogs' OK and Cancel (both skins) and the info button of the firmware rows.
updbtn() { # FILE FILL EDGE TEXT TEXT-COLOUR
    convert -size 80x28 xc:none -fill "$2" -stroke "$3" -strokewidth 1 -draw 'roundrectangle 0,0 79,27 5,5' \
        -stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize 13 -gravity center -annotate +0+0 "$4" \
        -strip "PNG32:$1"
}
for dir in "$skin" "$tool"; do
    updbtn "$dir/auto-update-btn-ok.png" '#3d7ec8' '#24508a' 'OK' '#ffffff'
    updbtn "$dir/auto-update-btn-ok-down.png" '#24508a' '#163a66' 'OK' '#ffffff'
    updbtn "$dir/auto-update-btn-cancel.png" '#f0f0f0' '#8a8f96' 'Cancel' '#222222'
    updbtn "$dir/auto-update-btn-cancel-down.png" '#c8c8c8' '#6a6f76' 'Cancel' '#222222'
done
infobtn() { # FILE FILL
    convert -size 22x22 xc:none -fill "$2" -draw 'circle 10.5,10.5 10.5,0.5' -fill '#ffffff' \
        -font DejaVu-Serif-Bold -pointsize 15 -gravity center -annotate +0+1 'i' -strip "PNG32:$1"
}
infobtn "$tool/btn-info.png" '#3d7ec8'
infobtn "$tool/btn-info-down.png" '#24508a'

# The sharing browser "Vek-Change" (1024 x 646): background, logo, search band, fields,
# drop-down frames, the presets tab, tab icon, help and close buttons.
vek="$skin/vek-change"
mkdir -p "$vek"
convert -size 1024x646 gradient:'#31353b'-'#1b1d21' -fill '#ffffff08' -draw 'rectangle 0,0 1023,56' \
    -strip "PNG24:$vek/background.png"
convert -size 180x40 xc:none -fill '#00b8e6' -draw 'roundrectangle 0,4 35,35 6,6' \
    -fill '#1b1d21' -draw 'polygon 8,12 18,28 28,12 23,12 18,20 13,12' \
    -fill '#e6e6e6' -font DejaVu-Sans-Bold -pointsize 20 -annotate +44+28 'Vek-Change' -strip "PNG32:$vek/logo.png"
convert -size 1024x56 gradient:'#454a52'-'#3a3e45' -strip "PNG24:$vek/search_header.png"
field() { # FILE WIDTH FILL
    local w=$2 m=$(( $2 - 1 ))
    convert -size "${w}x32" xc:none -fill "$3" -stroke '#868887' -strokewidth 1 \
        -draw "roundrectangle 0,0 $m,31 5,5" -strip "PNG32:$1"
}
dropframe() { # FILE WIDTH FILL
    local w=$2 m=$(( $2 - 1 )) a=$(( $2 - 20 )) b=$(( $2 - 10 )) c=$(( $2 - 15 ))
    convert -size "${w}x32" xc:none -fill "$3" -stroke '#868887' -strokewidth 1 \
        -draw "roundrectangle 0,0 $m,31 5,5" -stroke none -fill '#444444' \
        -draw "polygon $a,13 $b,13 $c,19" -strip "PNG32:$1"
}
for state in up:'#ffffff' over:'#f2f6fb' down:'#dde6f0'; do
    s=${state%%:*}; c=${state#*:}
    field "$vek/search_field_$s.png" 400 "$c"
    dropframe "$vek/dropdown_wide_$s.png" 170 "$c"
    dropframe "$vek/dropdown_narrow_$s.png" 100 "$c"
done
convert -size 220x44 xc:none -fill '#e9eaea' -draw 'roundrectangle 0,0 219,50 8,8' -strip "PNG32:$vek/tab_front.png"
convert -size 220x44 xc:none -fill '#8d9096' -draw 'roundrectangle 0,4 219,50 8,8' -strip "PNG32:$vek/tab_back.png"
# The presets icon: three stacked cards.
convert -size 24x24 xc:none -fill '#3a3e45' -draw 'roundrectangle 6,2 21,13 2,2' -fill '#50565f' \
    -draw 'roundrectangle 4,6 19,17 2,2' -fill '#00a3cc' -draw 'roundrectangle 2,10 17,21 2,2' \
    -strip "PNG32:$vek/icon_presets.png"
roundbtn() { # FILE FILL GLYPH-DRAW
    convert -size 24x24 xc:none -fill "$2" -draw 'circle 11.5,11.5 11.5,1' -stroke '#f0f0f0' -strokewidth 2 \
        -fill none -draw "$3" -strip "PNG32:$1"
}
for state in up:'#50565f' over:'#00a3cc' down:'#24272c'; do
    s=${state%%:*}; c=${state#*:}
    roundbtn "$vek/help_$s.png" "$c" 'arc 8,5 16,12 180,360 line 16,9 12,13 line 12,13 12,15 point 12,19'
    roundbtn "$vek/close_$s.png" "$c" 'line 7,7 16,16 line 16,7 7,16'
done

# The controls' vector art and the control templates and editor sections.
python3 tools/make_control_skin.py

# The application icon for the desktop menu, from the same art.
python3 tools/make_app_icon.py

# The backup tool's own art.
tools/make_tool_skin_art.sh
