#!/usr/bin/env python3
"""Draws the tablet main screen's body (radioBodyBackground_iPad.svg, 1024 x 740 points) and
its monitor backgrounds into resources/images/:
monitorImage_iPad.png (tablets wider than 750 points) and monitorImage_iPadMini.png (the
narrower ones): a dark bezel around amber-tinted glass with a soft shine, at twice the size
they are shown (744 x 300 points). Plain Python: no imaging library is needed."""
import math
import os
import struct
import sys
import zlib

from bodystyle import BODY_GRADIENTS

OUT = sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].startswith("--") else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")


def png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def rounded_box_distance(x, y, left, top, right, bottom, radius):
    """Signed distance from a point to a rounded rectangle (negative inside)."""
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hx, hy = (right - left) / 2 - radius, (bottom - top) / 2 - radius
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def coverage(distance):
    return min(1.0, max(0.0, 0.5 - distance))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def over(dst, colour, alpha):
    r, g, b, a = dst
    out_a = alpha + a * (1 - alpha)
    if out_a <= 0:
        return (0, 0, 0, 0)
    return tuple((colour[i] * alpha + (r, g, b)[i] * a * (1 - alpha)) / out_a
                 for i in range(3)) + (out_a,)


def monitor(path, width, height, bezel, radius, inner_radius):
    bezel_top, bezel_bottom = (0x6b, 0x62, 0x56), (0x2b, 0x24, 0x1c)
    glass_centre, glass_mid, glass_edge = (0x2d, 0x24, 0x10), (0x17, 0x12, 0x0a), (0x0c, 0x09, 0x05)
    amber = (0xff, 0xb3, 0x47)
    gl, gt, gr, gb = bezel, bezel, width - bezel, height - bezel
    rows = []
    for y in range(height):
        row = []
        fy = y + 0.5
        bezel_colour = mix(bezel_top, bezel_bottom, fy / height)
        for x in range(width):
            fx = x + 0.5
            pixel = (0, 0, 0, 0)
            outer = coverage(rounded_box_distance(fx, fy, 0, 0, width, height, radius))
            if outer > 0:
                pixel = over(pixel, bezel_colour, outer)
                d = rounded_box_distance(fx, fy, gl, gt, gr, gb, inner_radius)
                inner = coverage(d)
                if inner > 0:
                    # Radial glass, brightest a little above the middle.
                    rx = (fx - width / 2) / (width * 0.8)
                    ry = (fy - height * 0.35) / (height * 0.8)
                    r = min(1.0, math.hypot(rx, ry))
                    glass = mix(glass_centre, glass_mid, r / 0.7) if r < 0.7 else \
                        mix(glass_mid, glass_edge, (r - 0.7) / 0.3)
                    pixel = over(pixel, glass, inner)
                    # Shine on the upper part of the glass.
                    t = (fy - gt) / (gb - gt)
                    if t < 0.45:
                        pixel = over(pixel, (255, 255, 255), inner * (0.10 - 0.08 * t / 0.45))
                # A faint amber line along the glass edge.
                edge = max(0.0, 1.0 - abs(d + 1.0))
                if edge > 0:
                    pixel = over(pixel, amber, 0.25 * edge)
            r, g, b, a = pixel
            row += [int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))]
        rows.append(row)
    png(path, width, height, rows)


def body_background(path, width=1024, height=740, panel_top=356):
    defs = BODY_GRADIENTS
    parts = [f'<rect width="{width}" height="{height}" fill="url(#wood)"/>']
    for i in range(height // 33 + 1):
        y = 12 + i * 33
        wobble = 6 + (i * 7) % 11
        parts.append(f'<path d="M0 {y} C {width * 0.3:.0f} {y - wobble}, {width * 0.66:.0f} '
                     f'{y + wobble}, {width} {y - 3}" stroke="#1a0d05" stroke-opacity="0.18" '
                     f'stroke-width="{1 + i % 3}" fill="none"/>')
    panel_h = height - panel_top - 14
    parts.append(f'<rect x="14" y="{panel_top - 2}" width="{width - 28}" height="{panel_h + 4}" '
                 'rx="20" fill="#120a05" opacity="0.55"/>')
    parts.append(f'<rect x="16" y="{panel_top}" width="{width - 32}" height="{panel_h}" rx="18" '
                 'fill="url(#panel)"/>')
    for i in range(0, panel_h - 8, 3):
        parts.append(f'<line x1="20" y1="{panel_top + 4 + i}" x2="{width - 20}" '
                     f'y2="{panel_top + 4 + i}" stroke="#ffffff" '
                     f'stroke-opacity="{0.05 + 0.04 * (i % 2)}" stroke-width="1"/>')
    parts.append(f'<rect x="16" y="{panel_top}" width="{width - 32}" height="{panel_h}" rx="18" '
                 'fill="none" stroke="#fff" stroke-opacity="0.5" stroke-width="1.5"/>')
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n<defs>{defs}</defs>\n{"".join(parts)}\n</svg>\n')


def main():
    os.makedirs(OUT, exist_ok=True)
    body_background(os.path.join(OUT, "radioBodyBackground_iPad.svg"))
    if "--body-only" in sys.argv:
        return
    monitor(os.path.join(OUT, "monitorImage_iPad.png"), 1488, 600, 18, 44, 32)
    monitor(os.path.join(OUT, "monitorImage_iPadMini.png"), 1488, 600, 14, 36, 26)


if __name__ == "__main__":
    main()
