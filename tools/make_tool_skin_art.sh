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

# The tool window's vector art (section CorvaneBotDialog): the bot with its eyes and lids, the
# title, the logo, the help balloon (it points at the help links below it), the four help-link
# buttons and the green check mark.
svg="$tool/svg"
mkdir -p "$svg"
cat > "$svg/bot.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="160" height="190" viewBox="0 0 160 190">
  <line x1="80" y1="6" x2="80" y2="30" stroke="#9aa4b0" stroke-width="4"/>
  <circle cx="80" cy="8" r="7" fill="#e0a030"/>
  <rect x="20" y="30" width="120" height="92" rx="22" fill="#c9d1da" stroke="#59636e" stroke-width="3"/>
  <rect x="34" y="50" width="92" height="46" rx="14" fill="#20262d"/>
  <rect x="8" y="60" width="12" height="30" rx="5" fill="#9aa4b0"/>
  <rect x="140" y="60" width="12" height="30" rx="5" fill="#9aa4b0"/>
  <rect x="58" y="106" width="44" height="6" rx="3" fill="#59636e"/>
  <rect x="44" y="128" width="72" height="54" rx="14" fill="#b3bcc6" stroke="#59636e" stroke-width="3"/>
  <circle cx="80" cy="155" r="11" fill="#3d7ec8"/>
</svg>
SVG
cat > "$svg/bot-eyes.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="80" height="30" viewBox="0 0 80 30">
  <circle cx="20" cy="15" r="11" fill="#7cf0ff"/>
  <circle cx="60" cy="15" r="11" fill="#7cf0ff"/>
  <circle cx="23" cy="12" r="3" fill="#ffffff"/>
  <circle cx="63" cy="12" r="3" fill="#ffffff"/>
</svg>
SVG
cat > "$svg/bot-eyelids.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="80" height="30" viewBox="0 0 80 30">
  <path d="M7 13 Q20 1 33 13" fill="none" stroke="#59636e" stroke-width="3" stroke-linecap="round"/>
  <path d="M47 13 Q60 1 73 13" fill="none" stroke="#59636e" stroke-width="3" stroke-linecap="round"/>
</svg>
SVG
cat > "$svg/title.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="218" height="33" viewBox="0 0 218 33">
  <g transform="scale(0.83)">
  <rect x="0" y="34" width="262" height="3" rx="1.5" fill="#e0a030"/>
  <g fill="#f2f4f6">
    <path d="M4 6 h18 v5 h-13 v14 h13 v5 h-18 z"/>
    <path d="M28 6 h18 v24 h-18 z M33 11 v14 h8 v-14 z"/>
    <path d="M52 6 h18 v14 h-6 l7 10 h-6 l-7 -10 h-1 v10 h-5 z M57 11 v4 h8 v-4 z"/>
    <path d="M74 6 h5 l6 18 l6 -18 h5 l-8 24 h-6 z"/>
    <path d="M100 30 l8 -24 h6 l8 24 h-5 l-2 -6 h-8 l-2 6 z M109 19 h6 l-3 -9 z"/>
    <path d="M126 6 h5 l10 15 v-15 h5 v24 h-5 l-10 -15 v15 h-5 z"/>
    <path d="M150 6 h18 v5 h-13 v4 h10 v5 h-10 v5 h13 v5 h-18 z"/>
    <path d="M172 16 h10 v4 h-10 z"/>
    <path d="M186 6 h14 l4 4 v5 l-3 3 l3 3 v5 l-4 4 h-14 z M191 11 v4 h8 v-4 z M191 21 v4 h8 v-4 z"/>
    <path d="M210 6 h18 v24 h-18 z M215 11 v14 h8 v-14 z"/>
    <path d="M234 6 h20 v5 h-7.5 v19 h-5 v-19 h-7.5 z"/>
  </g>
  </g>
</svg>
SVG
cat > "$svg/logo.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="150" height="40" viewBox="0 0 150 40">
  <circle cx="20" cy="20" r="17" fill="none" stroke="#e0a030" stroke-width="4"/>
  <path d="M27 12 A11 11 0 1 0 27 28" fill="none" stroke="#f2f4f6" stroke-width="4" stroke-linecap="round"/>
  <rect x="46" y="12" width="96" height="4" rx="2" fill="#f2f4f6"/>
  <rect x="46" y="22" width="70" height="4" rx="2" fill="#9aa4b0"/>
</svg>
SVG
cat > "$svg/help-balloon.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="40" viewBox="0 0 200 40">
  <path d="M10 2 h180 a8 8 0 0 1 8 8 v16 a8 8 0 0 1 -8 8 h-150 l-12 6 l2 -6 h-20 a8 8 0 0 1 -8 -8 v-16 a8 8 0 0 1 8 -8 z"
        fill="#2b3440" stroke="#9aa4b0" stroke-width="1.5"/>
  <circle cx="22" cy="18" r="8" fill="#e0a030"/>
  <rect x="21" y="13" width="2" height="6" fill="#20262d"/>
  <rect x="21" y="21" width="2" height="2" fill="#20262d"/>
  <text x="38" y="23" font-family="Roboto" font-weight="bold" font-size="13" fill="#f2f4f6">Need help? Click below.</text>
</svg>
SVG
# The help-link buttons (40 x 40, bitmaps: drawable buttons take images): manual, video, forum
# and support glyphs on a rounded square, each up, over and down.
helpbtn() { # FILE FILL DRAW-ARGS...
    local file=$1 fill=$2
    shift 2
    convert -size 40x40 xc:none -fill "$fill" -stroke '#9aa4b0' -strokewidth 1.5 -draw 'roundrectangle 1,1 38,38 8,8' \
        -stroke none "$@" -strip "PNG32:$file"
}
for state in up:'#2b3440' over:'#3a4656' down:'#1a1f26'; do
    s=${state%%:*}; c=${state#*:}
    helpbtn "$ui/help-manual-$s.png" "$c" -fill '#f2f4f6' -draw 'rectangle 10,11 19,30 rectangle 21,11 30,30'
    helpbtn "$ui/help-video-$s.png" "$c" -fill '#f2f4f6' -draw 'polygon 14,10 30,20 14,30'
    helpbtn "$ui/help-forum-$s.png" "$c" -fill '#f2f4f6' -draw 'polygon 8,10 26,10 26,21 16,21 11,25 11,21 8,21' \
        -draw 'polygon 28,15 32,15 32,26 29,26 29,30 24,26 16,26 16,23 28,23'
    helpbtn "$ui/help-support-$s.png" "$c" -fill none -stroke '#f2f4f6' -strokewidth 3 -draw 'circle 20,20 20,9' \
        -stroke none -fill '#e0a030' -draw 'circle 20,20 20,16'
done
cat > "$svg/check.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22">
  <circle cx="11" cy="11" r="10" fill="#2e9e44"/>
  <path d="M6 11 L10 15 L16 7" fill="none" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
SVG
