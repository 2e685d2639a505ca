#!/usr/bin/env python3
"""Draws the application icon for the desktop menu from the skin's own art: the main
screen's dark panel, the controls' knob (rim, cap and pointer) and the logo's amber, as a
value ring around the knob. Writes the scalable SVG and the hicolor PNG sizes under
resources/icons/ (PNGs through ImageMagick's convert, drawn 8 times larger and scaled down
for smooth edges). Rerun after changing it and commit the results."""

import math
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "resources" / "icons"
NAME = "zq3-edit"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# The skin's colours (tools/make_skin_art.sh, resources/skin/svg/knob_*.svg).
PANEL, PANEL_EDGE = "#202328", "#101215"
RIM, CAP, CAP_EDGE = "#4a4f57", "#2c3036", "#101215"
AMBER, TRACK, POINTER = "#e0a21b", "#3a3e45", "#f0f0f0"

# The knob sweeps 270 degrees from lower left to lower right; the icon shows it at 70 %.
CX, CY = 32.0, 33.0
RING_R, RIM_R, CAP_R = 24.0, 19.0, 15.0
START, SWEEP, VALUE = 225.0, 270.0, 0.7


def point(angle_deg, r):
    """Clockwise from twelve o'clock, as a knob turns."""
    a = math.radians(angle_deg)
    return CX + r * math.sin(a), CY - r * math.cos(a)


def arc(start, extent, r, s):
    x0, y0 = point(start, r)
    x1, y1 = point(start + extent, r)
    large = 1 if extent > 180 else 0
    return f"M {x0 * s:.2f},{y0 * s:.2f} A {r * s:.2f},{r * s:.2f} 0 {large},1 {x1 * s:.2f},{y1 * s:.2f}"


def shapes(s):
    """The icon in 64 units scaled by s: (kind, attributes) in drawing order."""
    value_angle = START + SWEEP * VALUE
    px0, py0 = point(value_angle, CAP_R - 2.5)
    px1, py1 = point(value_angle, CAP_R - 9.0)
    return [
        ("rect", dict(x=2 * s, y=2 * s, w=60 * s, h=60 * s, r=12 * s, fill=PANEL, stroke=PANEL_EDGE, width=1.5 * s)),
        ("path", dict(d=arc(START, SWEEP, RING_R, s), stroke=TRACK, width=4.5 * s)),
        ("path", dict(d=arc(START, SWEEP * VALUE, RING_R, s), stroke=AMBER, width=4.5 * s)),
        ("circle", dict(cx=CX * s, cy=CY * s, r=RIM_R * s, fill=RIM, stroke=CAP_EDGE, width=1.0 * s)),
        ("circle", dict(cx=CX * s, cy=CY * s, r=CAP_R * s, fill=CAP, stroke=CAP_EDGE, width=1.0 * s)),
        ("line", dict(x0=px0 * s, y0=py0 * s, x1=px1 * s, y1=py1 * s, stroke=POINTER, width=3.5 * s)),
    ]


def svg():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">']
    for kind, a in shapes(1.0):
        if kind == "rect":
            out.append(f'<rect x="{a["x"]:g}" y="{a["y"]:g}" width="{a["w"]:g}" height="{a["h"]:g}" rx="{a["r"]:g}" '
                       f'fill="{a["fill"]}" stroke="{a["stroke"]}" stroke-width="{a["width"]:g}"/>')
        elif kind == "path":
            out.append(f'<path d="{a["d"]}" fill="none" stroke="{a["stroke"]}" stroke-width="{a["width"]:g}" '
                       'stroke-linecap="round"/>')
        elif kind == "circle":
            out.append(f'<circle cx="{a["cx"]:g}" cy="{a["cy"]:g}" r="{a["r"]:g}" fill="{a["fill"]}" '
                       f'stroke="{a["stroke"]}" stroke-width="{a["width"]:g}"/>')
        elif kind == "line":
            out.append(f'<line x1="{a["x0"]:.2f}" y1="{a["y0"]:.2f}" x2="{a["x1"]:.2f}" y2="{a["y1"]:.2f}" '
                       f'stroke="{a["stroke"]}" stroke-width="{a["width"]:g}" stroke-linecap="round"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def mvg(s):
    """The same shapes as ImageMagick draw primitives."""
    out = []
    for kind, a in shapes(s):
        if kind == "rect":
            out.append(f'fill {a["fill"]} stroke {a["stroke"]} stroke-width {a["width"]:.2f} '
                       f'roundrectangle {a["x"]:.2f},{a["y"]:.2f} {a["x"] + a["w"]:.2f},{a["y"] + a["h"]:.2f} '
                       f'{a["r"]:.2f},{a["r"]:.2f}')
        elif kind == "path":
            out.append(f'fill none stroke {a["stroke"]} stroke-width {a["width"]:.2f} stroke-linecap round '
                       f"path '{a['d']}'")
        elif kind == "circle":
            out.append(f'fill {a["fill"]} stroke {a["stroke"]} stroke-width {a["width"]:.2f} '
                       f'circle {a["cx"]:.2f},{a["cy"]:.2f} {a["cx"]:.2f},{a["cy"] - a["r"]:.2f}')
        elif kind == "line":
            out.append(f'fill none stroke {a["stroke"]} stroke-width {a["width"]:.2f} stroke-linecap round '
                       f'line {a["x0"]:.2f},{a["y0"]:.2f} {a["x1"]:.2f},{a["y1"]:.2f}')
    return " ".join(out)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / f"{NAME}.svg").write_text(svg())
    for size in SIZES:
        big = size * 8
        subprocess.run(["convert", "-size", f"{big}x{big}", "xc:none", "-draw", mvg(big / 64.0),
                        "-resize", f"{size}x{size}", "-strip", f"PNG32:{OUT / f'{NAME}-{size}.png'}"], check=True)


if __name__ == "__main__":
    main()
