#!/usr/bin/env python3
"""Draws the launch screen's three images as SVG files into resources/images/:
launchScreenImage_1 (the receiver's dial face), launchScreenImage_2 (the outer scale ring) and
launchScreenImage_3 (the inner ring). The rings are not symmetric, so their spin shows."""
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")

AMBER = "#ffb347"
AMBER_DIM = "#8a5a1c"
CREAM = "#f1e7cf"
INK = "#272725"
RED = "#d0281c"


def svg(size, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def write(name, content):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(content)


def point(c, r, degrees):
    a = math.radians(degrees - 90)
    return c + r * math.cos(a), c + r * math.sin(a)


def dial_face():
    s, c = 280, 140
    defs = f"""
<radialGradient id="face" cx="0.45" cy="0.4" r="0.7">
  <stop offset="0" stop-color="#3b2a1c"/><stop offset="0.7" stop-color="#24170e"/>
  <stop offset="1" stop-color="#120b06"/></radialGradient>
<linearGradient id="rim" x1="0" y1="0" x2="1" y2="1">
  <stop offset="0" stop-color="{CREAM}"/><stop offset="1" stop-color="#9c907a"/></linearGradient>"""
    body = [f'<circle cx="{c}" cy="{c}" r="134" fill="url(#rim)"/>',
            f'<circle cx="{c}" cy="{c}" r="124" fill="url(#face)"/>']
    # A tuner window with a frequency scale and the red needle.
    body.append(f'<rect x="58" y="112" width="164" height="56" rx="10" fill="#1a120b" '
                f'stroke="{AMBER_DIM}" stroke-width="2"/>')
    for i in range(17):
        x = 70 + i * 9.4
        h = 16 if i % 4 == 0 else 9
        body.append(f'<line x1="{x:.1f}" y1="{150 - h}" x2="{x:.1f}" y2="150" stroke="{AMBER}" '
                     f'stroke-width="{2 if i % 4 == 0 else 1.2}"/>')
    body.append(f'<line x1="140" y1="118" x2="140" y2="162" stroke="{RED}" stroke-width="3" '
                'stroke-linecap="round"/>')
    # Speaker holes below, a knob above.
    for row in range(3):
        for col in range(7 - row):
            x = 140 - (6 - row) * 8 + col * 16
            body.append(f'<circle cx="{x}" cy="{190 + row * 14}" r="3.2" fill="{AMBER_DIM}"/>')
    body.append(f'<circle cx="140" cy="78" r="18" fill="{CREAM}" stroke="{AMBER_DIM}" '
                'stroke-width="2"/>')
    body.append(f'<line x1="140" y1="78" x2="140" y2="62" stroke="{INK}" stroke-width="3" '
                'stroke-linecap="round"/>')
    write("launchScreenImage_1", svg(s, "\n".join(body), defs))


def scale_ring(name, size, radius, ticks, long_every, colour, marker):
    c = size / 2
    body = [f'<circle cx="{c}" cy="{c}" r="{radius}" fill="none" stroke="{colour}" '
            'stroke-width="2" opacity="0.8"/>']
    for i in range(ticks):
        deg = i * 360 / ticks
        inner = radius - (14 if i % long_every == 0 else 7)
        x1, y1 = point(c, inner, deg)
        x2, y2 = point(c, radius, deg)
        body.append(f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" '
                    f'stroke="{colour}" stroke-width="{2.2 if i % long_every == 0 else 1.2}"/>')
    # One bright marker makes the turn visible.
    mx, my = point(c, radius + 1, 0)
    body.append(f'<circle cx="{mx:.1f}" cy="{my:.1f}" r="6" fill="{marker}"/>')
    write(name, svg(size, "\n".join(body)))


def main():
    os.makedirs(OUT, exist_ok=True)
    dial_face()
    scale_ring("launchScreenImage_2", 280, 132, 72, 6, AMBER, RED)
    scale_ring("launchScreenImage_3", 210, 98, 40, 5, CREAM, AMBER)


if __name__ == "__main__":
    main()
