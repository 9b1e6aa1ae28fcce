#!/usr/bin/python3
"""Makes "connectToCountry.gif", the animated image of the country-change overlay: a globe
whose meridians turn, with a transmitter wave spreading from its top. Drawn with Pillow
(Debian package python3-pil), 140 x 140 pixels, 16 frames of 80 ms, looping for ever."""

import math
import os
import sys

from PIL import Image, ImageDraw

SIZE = 140
FRAMES = 16
SCALE = 4  # drawn large, then reduced for smooth edges
BACKGROUND = (20, 12, 6)
AMBER = (255, 179, 71)
DIM = (140, 92, 38)


def frame(index):
    s = SIZE * SCALE
    image = Image.new("RGB", (s, s), BACKGROUND)
    draw = ImageDraw.Draw(image)
    cx, cy, r = s / 2, s * 0.58, s * 0.3
    width = 3 * SCALE
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), outline=AMBER, width=width)
    # Parallels.
    for k in (-0.5, 0.0, 0.5):
        y = cy + k * r
        half = math.sqrt(max(0.0, r * r - (k * r) ** 2))
        draw.line((cx - half, y, cx + half, y), fill=DIM, width=2 * SCALE)
    # Meridians turning with the frame.
    phase = index / FRAMES * math.pi
    for m in range(3):
        a = phase + m * math.pi / 3
        rx = abs(math.cos(a)) * r
        if rx > SCALE:
            draw.ellipse((cx - rx, cy - r, cx + rx, cy + r), outline=DIM, width=2 * SCALE)
    # The wave from the mast on top.
    top = cy - r
    draw.line((cx, top, cx, top - 0.12 * s), fill=AMBER, width=width)
    mast = (cx, top - 0.12 * s)
    for w in range(3):
        t = (index / FRAMES + w / 3) % 1.0
        radius = (0.04 + 0.2 * t) * s
        shade = tuple(int(BACKGROUND[i] + (AMBER[i] - BACKGROUND[i]) * (1 - t)) for i in range(3))
        box = (mast[0] - radius, mast[1] - radius, mast[0] + radius, mast[1] + radius)
        draw.arc(box, 215, 325, fill=shade, width=width)
    return image.resize((SIZE, SIZE), Image.LANCZOS).convert("P", palette=Image.ADAPTIVE, colors=64)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "resources", "images", "connectToCountry.gif")
    frames = [frame(i) for i in range(FRAMES)]
    frames[0].save(out, save_all=True, append_images=frames[1:], duration=80, loop=0,
                   optimize=False, disposal=1)
    print(f"wrote {out} ({os.path.getsize(out)} bytes)", file=sys.stderr)


if __name__ == "__main__":
    main()
