#!/usr/bin/env python3
"""Draws the receiver face of the main screen as SVG files into resources/images/.

Every image is plain vector drawing (gradients, paths, text in the Dosis face), so the
files are small and sharp at any size. Run again after changing a colour or a shape.
"""
import math
import os
import sys

from bodystyle import BODY_GRADIENTS

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")

AMBER = "#ffb347"
AMBER_DIM = "#8a5a1c"
INK = "#272725"
CREAM = "#f1e7cf"
RED = "#d0281c"


def svg(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def write(name, content):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(content)


def body_background():
    defs = BODY_GRADIENTS
    grain = []
    for i in range(26):
        y = 12 + i * 33
        wobble = 6 + (i * 7) % 11
        grain.append(f'<path d="M0 {y} C 120 {y - wobble}, 260 {y + wobble}, 390 {y - 3}" '
                     f'stroke="#1a0d05" stroke-opacity="0.18" stroke-width="{1 + i % 3}" fill="none"/>')
    lines = []
    for i in range(0, 380, 3):
        lines.append(f'<line x1="14" y1="{352 + i}" x2="376" y2="{352 + i}" stroke="#ffffff" '
                     f'stroke-opacity="{0.05 + 0.04 * (i % 2)}" stroke-width="1"/>')
    body = (f'<rect width="390" height="844" fill="url(#wood)"/>' + "".join(grain) +
            '<rect x="10" y="344" width="370" height="478" rx="18" fill="#120a05" opacity="0.55"/>'
            '<rect x="12" y="346" width="366" height="474" rx="16" fill="url(#panel)"/>' +
            "".join(lines) +
            '<rect x="12" y="346" width="366" height="474" rx="16" fill="none" stroke="#fff" '
            'stroke-opacity="0.5" stroke-width="1.5"/>')
    write("radioBodyBackground", svg(390, 844, body, defs))


def monitor():
    defs = """
<linearGradient id="bezel" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#6b6256"/><stop offset="1" stop-color="#2b241c"/></linearGradient>
<radialGradient id="glass" cx="0.5" cy="0.35" r="0.8">
  <stop offset="0" stop-color="#2d2410"/><stop offset="0.7" stop-color="#17120a"/>
  <stop offset="1" stop-color="#0c0905"/></radialGradient>
<linearGradient id="shine" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fff" stop-opacity="0.10"/>
  <stop offset="0.45" stop-color="#fff" stop-opacity="0.02"/>
  <stop offset="0.46" stop-color="#fff" stop-opacity="0"/></linearGradient>"""
    body = ('<rect x="0" y="0" width="360" height="270" rx="22" fill="url(#bezel)"/>'
            '<rect x="8" y="8" width="344" height="254" rx="16" fill="url(#glass)"/>'
            '<rect x="8" y="8" width="344" height="254" rx="16" fill="url(#shine)"/>'
            f'<rect x="8.5" y="8.5" width="343" height="253" rx="16" fill="none" stroke="{AMBER}" '
            'stroke-opacity="0.25"/>')
    write("monitorImage", svg(360, 270, body, defs))


# The knob's pointer stands at this angle (degrees clockwise from straight up) when the needle
# image is not turned; the screen turns it by row x 240 / tick count degrees.
NEEDLE_START = -120
NEEDLE_SWEEP = 240

# The dial tables: FM 80.5 ... 108.1 in tenths, AM 530 ... 1710, DAB+ the whole megahertz 174 ...
# 239 with the channel frequencies, sorted.
DAB_CHANNELS = [174.928, 176.64, 178.352, 180.064, 181.936, 183.648, 185.36, 185.648, 187.072,
                188.928, 190.64, 192.352, 194.064, 195.936, 197.648, 199.36, 201.072, 202.928,
                204.64, 205.28, 206.352, 208.064, 208.736, 209.936, 211.648, 213.36, 215.072,
                216.928, 218.64, 220.352, 222.064, 223.936, 225.648, 227.352, 227.36, 229.072,
                232.496]
BAND_TABLES = {
    "FM": [round(80.5 + n * 0.1, 1) for n in range(277)],
    "AM": list(range(530, 1711)),
    "DAB+": sorted(list(range(174, 240)) + DAB_CHANNELS),
}

RING = 180            # the ring image's side; the knob is two thirds of it
RING_RADIUS = 76      # where the values' centres stand
RING_FONT = 11


def band_ring(name, band, unit, marks):
    """The band's scale lettering: its values in a ring around the knob, each where the knob's
    pointer stands when that value is tuned, and the band and unit in the gap below."""
    table = BAND_TABLES[band]
    c = RING / 2
    parts = []
    for mark in marks:
        row = table.index(mark)
        angle = math.radians(NEEDLE_START + row * NEEDLE_SWEEP / len(table))
        x = c + RING_RADIUS * math.sin(angle)
        y = c - RING_RADIUS * math.cos(angle)
        # Upright text centred on its point (the baseline lies 0.35 em below the centre).
        parts.append(f'<text class="value" x="{x:.2f}" y="{y + 0.35 * RING_FONT:.2f}" '
                     f'font-family="Dosis" font-weight="700" font-size="{RING_FONT}" '
                     f'fill="{INK}" text-anchor="middle">{mark}</text>')
        tx1, ty1 = c + 60 * math.sin(angle), c - 60 * math.cos(angle)
        tx2, ty2 = c + 64 * math.sin(angle), c - 64 * math.cos(angle)
        parts.append(f'<line x1="{tx1:.2f}" y1="{ty1:.2f}" x2="{tx2:.2f}" y2="{ty2:.2f}" '
                     f'stroke="{RED}" stroke-width="1.6" stroke-linecap="round"/>')
    parts.append(f'<text x="{c}" y="{c + 80:.1f}" font-family="Dosis" font-weight="800" '
                 f'font-size="12" fill="{INK}" text-anchor="middle">{band} {unit}</text>')
    write(name, svg(RING, RING, "".join(parts)))


def segment_background(name, selected):
    defs = """
<linearGradient id="track" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#8f877a"/><stop offset="1" stop-color="#d8d1c2"/></linearGradient>
<linearGradient id="lit" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffd28a"/><stop offset="1" stop-color="#f0a43a"/></linearGradient>"""
    x = 4 + selected * 100
    body = ('<rect x="0" y="0" width="308" height="44" rx="22" fill="url(#track)"/>'
            '<rect x="1" y="1" width="306" height="42" rx="21" fill="none" stroke="#5b5449" '
            'stroke-opacity="0.6"/>'
            f'<rect x="{x}" y="4" width="100" height="36" rx="18" fill="url(#lit)"/>'
            f'<rect x="{x}" y="4" width="100" height="18" rx="9" fill="#fff" fill-opacity="0.25"/>'
            '<line x1="104" y1="12" x2="104" y2="32" stroke="#5b5449" stroke-opacity="0.4"/>'
            '<line x1="204" y1="12" x2="204" y2="32" stroke="#5b5449" stroke-opacity="0.4"/>')
    write(name, svg(308, 44, body, defs))


def round_background(name, lit):
    if lit:
        stops = ('<stop offset="0" stop-color="#ffe2a8"/><stop offset="0.6" stop-color="#f6ad45"/>'
                 '<stop offset="1" stop-color="#b86d12"/>')
    else:
        stops = ('<stop offset="0" stop-color="#fbf7ee"/><stop offset="0.6" stop-color="#d9d1c1"/>'
                 '<stop offset="1" stop-color="#9d9483"/>')
    defs = (f'<radialGradient id="face" cx="0.4" cy="0.35" r="0.75">{stops}</radialGradient>'
            '<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#4d463c"/></linearGradient>')
    body = ('<circle cx="50" cy="52" r="46" fill="#000" fill-opacity="0.25"/>'
            '<circle cx="50" cy="50" r="46" fill="url(#rim)"/>'
            '<circle cx="50" cy="50" r="42" fill="url(#face)"/>')
    write(name, svg(100, 100, body, defs))


def icon(name, paths, colour):
    write(name, svg(48, 48, paths.replace("COLOUR", colour)))


def icons():
    play = '<path d="M18 12 L38 24 L18 36 Z" fill="COLOUR"/>'
    pause = ('<rect x="14" y="12" width="7" height="24" rx="2" fill="COLOUR"/>'
             '<rect x="27" y="12" width="7" height="24" rx="2" fill="COLOUR"/>')
    icon("buttonActionImage_PlayPause", play, INK)
    icon("buttonActionImage_PlayPause_Active", pause, INK)
    moon = '<path d="M30 8 A16 16 0 1 0 40 32 A13 13 0 1 1 30 8 Z" fill="COLOUR"/>'
    icon("buttonActionImage_Sleep_On", moon, INK)
    icon("buttonActionImage_Sleep_Off", moon, "#5d574d")
    bell = ('<path d="M24 8 C16 8 13 15 13 22 L13 30 L9 35 L39 35 L35 30 L35 22 C35 15 32 8 24 8 Z" '
            'fill="COLOUR"/><circle cx="24" cy="39" r="4" fill="COLOUR"/>')
    icon("buttonActionImage_Alarm_On", bell, INK)
    icon("buttonActionImage_Alarm_Off", bell, "#5d574d")
    heart = ('<path d="M24 40 L10 26 A8 8 0 0 1 24 14 A8 8 0 0 1 38 26 Z" fill="COLOUR"/>')
    icon("buttonActionImage_Favorite", heart, INK)
    icon("buttonActionImage_Next",
         '<path d="M10 12 L24 24 L10 36 Z M24 12 L38 24 L24 36 Z" fill="COLOUR"/>', INK)
    icon("buttonActionImage_Back",
         '<path d="M38 12 L24 24 L38 36 Z M24 12 L10 24 L24 36 Z" fill="COLOUR"/>', INK)
    icon("monitorIcon_Sleep", moon, AMBER)
    icon("monitorIcon_Alarm", bell, AMBER)
    for name, lit in (("bgButton_Sleep_On", True), ("bgButton_Sleep_Off", False),
                      ("bgButton_Alarm_On", True), ("bgButton_Alarm_Off", False)):
        round_background(name, lit)
    dab = (f'<rect x="2" y="10" width="44" height="28" rx="6" fill="none" stroke="{AMBER}" '
           f'stroke-width="2.5"/><text x="24" y="30" font-family="Dosis" font-weight="800" '
           f'font-size="15" fill="{AMBER}" text-anchor="middle">DAB+</text>')
    write("infoDABImage", svg(48, 48, dab))


def tuning_knob():
    # The scale ring stays; the knob with its pointer turns 0...240 degrees clockwise from
    # the lower left (the needle of the dial).
    marks = []
    for i in range(25):
        angle = math.radians(-120 + i * 10)
        inner = 52 if i % 6 else 48
        x1, y1 = 60 + inner * math.sin(angle), 60 - inner * math.cos(angle)
        x2, y2 = 60 + 57 * math.sin(angle), 60 - 57 * math.cos(angle)
        marks.append(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" '
                     f'stroke="{INK}" stroke-width="{2.2 if i % 6 == 0 else 1.2}" stroke-linecap="round"/>')
    write("tunerKnobScale", svg(120, 120, "".join(marks)))
    defs = """
<radialGradient id="chrome" cx="0.35" cy="0.3" r="0.9">
  <stop offset="0" stop-color="#ffffff"/><stop offset="0.45" stop-color="#c9c4ba"/>
  <stop offset="1" stop-color="#5e574c"/></radialGradient>
<radialGradient id="cap" cx="0.5" cy="0.4" r="0.7">
  <stop offset="0" stop-color="#e9e4da"/><stop offset="1" stop-color="#8d8679"/></radialGradient>"""
    ridges = []
    for i in range(36):
        a = math.radians(i * 10)
        x1, y1 = 60 + 40 * math.sin(a), 60 - 40 * math.cos(a)
        x2, y2 = 60 + 45 * math.sin(a), 60 - 45 * math.cos(a)
        ridges.append(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" '
                      'stroke="#3e382f" stroke-opacity="0.5" stroke-width="2"/>')
    a = math.radians(-120)
    px, py = 60 + 38 * math.sin(a), 60 - 38 * math.cos(a)
    qx, qy = 60 + 22 * math.sin(a), 60 - 22 * math.cos(a)
    body = ('<circle cx="60" cy="62" r="46" fill="#000" fill-opacity="0.3"/>'
            '<circle cx="60" cy="60" r="45" fill="url(#chrome)"/>' + "".join(ridges) +
            '<circle cx="60" cy="60" r="34" fill="url(#cap)"/>'
            f'<line x1="{qx:.2f}" y1="{qy:.2f}" x2="{px:.2f}" y2="{py:.2f}" stroke="{RED}" '
            'stroke-width="5" stroke-linecap="round"/>')
    write("lineTunerImage", svg(120, 120, body, defs))


def dial_window():
    defs = """
<linearGradient id="glass" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fbf4e0"/><stop offset="0.5" stop-color="#efe3c3"/>
  <stop offset="1" stop-color="#dccca4"/></linearGradient>
<linearGradient id="shade" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#3a2a14" stop-opacity="0.45"/>
  <stop offset="0.12" stop-color="#3a2a14" stop-opacity="0"/>
  <stop offset="0.88" stop-color="#3a2a14" stop-opacity="0"/>
  <stop offset="1" stop-color="#3a2a14" stop-opacity="0.45"/></linearGradient>"""
    body = ('<rect x="0" y="0" width="350" height="96" rx="12" fill="#3b342a"/>'
            '<rect x="4" y="4" width="342" height="88" rx="9" fill="url(#glass)"/>')
    write("dialWindowBackground", svg(350, 96, body, defs))
    # The shade covers the whole strip it lies on, so the outermost ticks darken too.
    write("dialWindowShade", svg(350, 96, '<rect x="0" y="0" width="350" height="96" '
                                          'fill="url(#shade)"/>', defs))


def main():
    os.makedirs(OUT, exist_ok=True)
    body_background()
    monitor()
    band_ring("bg_FM_Text_FM_MHz_2", "FM", "MHz", [88, 92, 96, 100, 104, 108])
    band_ring("bg_FM_Text_AM_kHz_2", "AM", "kHz", [600, 800, 1000, 1200, 1400, 1600])
    band_ring("bg_FM_Text_DAB_mHz_2", "DAB+", "MHz", [174, 186, 198, 210, 222, 234])
    segment_background("bg_typeSelected_FM", 0)
    segment_background("bg_TypeSelected_AM", 1)
    segment_background("bg_typeSelected_DAB", 2)
    round_background("bgButton_PlayPause", False)
    round_background("bgPremiumButton", True)
    icons()
    tuning_knob()
    dial_window()
    return 0


if __name__ == "__main__":
    sys.exit(main())
