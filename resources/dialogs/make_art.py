#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the SVG sources of the dialog art: the default dialog pieces, the
message-box buttons and check box, the help markers and banner, the splash
(AboutBmp).
Run it from anywhere; the SVGs land beside it. The SVGs are the sources xrfc
compiles; this script only saves drawing sixteen near-identical buttons by hand."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "font-family='DejaVu Sans'"

PANEL, HI, SHADE = "#27303f", "#3d4a60", "#141a24"
FACE_TOP, FACE_BOTTOM = "#3a4a66", "#2e3a52"
ACCENT, ACCENT_HOVER = "#4cc2a8", "#6fd6bf"
TEXT, TEXT2 = "#e8edf4", "#9aa7b8"


def write(name, w, h, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(f"<svg xmlns='http://www.w3.org/2000/svg' width='{w}' height='{h}' viewBox='0 0 {w} {h}'>\n{body}</svg>\n")


def shade(colour, factor):
    c = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    c = [max(0, min(255, round(v * factor))) for v in c]
    return "#%02x%02x%02x" % tuple(c)


# The default dialog background: tile, title bar, button area, side bevels,
# and the alpha of a 12-px rounded corner.
write("DlgBackTile", 16, 16, f"<rect width='16' height='16' fill='{PANEL}'/>\n")
write("TopStripe", 16, 28,
      "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
      "<stop offset='0' stop-color='#34405a'/><stop offset='1' stop-color='#2b3446'/></linearGradient></defs>\n"
      "<rect width='16' height='28' fill='url(#g)'/>\n"
      f"<path d='M0 0.5H16' stroke='{HI}'/>\n<path d='M0 27.5H16' stroke='{SHADE}'/>\n")
write("BottomStripe", 16, 44,
      f"<rect width='16' height='44' fill='#232b39'/>\n<path d='M0 0.5H16' stroke='{SHADE}'/>\n"
      f"<path d='M0 1.5H16' stroke='#303a4c'/>\n<path d='M0 43.5H16' stroke='{SHADE}'/>\n")
write("DlgFrontBevel", 1, 16, f"<rect width='1' height='16' fill='{HI}'/>\n")
write("DlgBackBevel", 1, 16, f"<rect width='1' height='16' fill='{SHADE}'/>\n")
write("DlgCornerMask", 12, 12, "<circle cx='12' cy='12' r='12' fill='#fff'/>\n")


def button(name, word, primary):
    w, h = 80, 26
    states = [("normal", 1.0, 0, 1.0), ("pressed", 0.85, 1, 1.0), ("hover", 1.08, 0, 1.0), ("disabled", 1.0, 0, 0.4)]
    for index, (state, factor, dy, opacity) in enumerate(states):
        top, bottom = shade(FACE_TOP, factor), shade(FACE_BOTTOM, factor)
        edge = ACCENT if primary else shade(HI, factor)
        if primary and state == "hover":
            edge = ACCENT_HOVER
        body = (f"<defs><linearGradient id='f' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='{top}'/>"
                f"<stop offset='1' stop-color='{bottom}'/></linearGradient></defs>\n"
                f"<g opacity='{opacity}'>\n"
                f"<rect x='0.5' y='0.5' width='{w - 1}' height='{h - 1}' rx='6' fill='url(#f)' stroke='{edge}'/>\n"
                f"<text x='{w / 2}' y='{17.5 + dy}' {FONT} font-size='12' fill='{TEXT}' text-anchor='middle'>{word}</text>\n"
                "</g>\n")
        write(f"{name}{index}", w, h, body)


button("OKButton", "OK", True)
button("YesButton", "Yes", True)
button("NoButton", "No", False)
button("CancelButton", "Cancel", False)
button("SaveButton", "Save", True)
button("DontSaveButton", "Don’t save", False)
button("DlgCloseButton", "Close", True)

# The check box: two sets of four (clear, ticked).
for index in range(8):
    state = index % 4
    ticked = index >= 4
    factor = {0: 1.0, 1: 0.85, 2: 1.1, 3: 1.0}[state]
    opacity = 0.4 if state == 3 else 1.0
    fill = shade(ACCENT, factor) if ticked else shade("#1d2430", factor)
    stroke = shade(ACCENT, factor) if ticked or state == 2 else "#5d6878"
    tick = f"<path d='M4 8.5L7 11.5L12.5 5' fill='none' stroke='{SHADE}' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'/>\n" if ticked else ""
    write(f"DontShowAgainCheck{index}", 16, 16,
          f"<g opacity='{opacity}'><rect x='0.5' y='0.5' width='15' height='15' rx='3.5' fill='{fill}' stroke='{stroke}'/>\n{tick}</g>\n")

# Help markers: numbered accent discs with a light ring.
for n in range(1, 8):
    write(f"HlpDlgNo{n}", 28, 28,
          f"<circle cx='14' cy='14' r='13' fill='{ACCENT}' stroke='{TEXT}' stroke-width='2'/>\n"
          f"<text x='14' y='19' {FONT} font-size='14' font-weight='bold' fill='{SHADE}' text-anchor='middle'>{n}</text>\n")

# The closing hint laid over the darkened room.
write("HelpDialog", 340, 30,
      f"<rect x='0.5' y='0.5' width='339' height='29' rx='6' fill='{PANEL}' fill-opacity='0.96' stroke='{HI}'/>\n"
      f"<text x='170' y='19.5' {FONT} font-size='12' fill='{TEXT2}' text-anchor='middle'>Press any key or click to close the help.</text>\n")

# The splash, under the name the start-up asks for: the name over a
# turning-head wireframe.
rings = "".join(f"<ellipse cx='0' cy='0' rx='{abs(70 * c):.1f}' ry='92' fill='none' stroke='{ACCENT}' stroke-opacity='{0.25 + 0.5 * abs(c):.2f}'/>\n"
                for c in (1.0, 0.81, 0.5, 0.17))
lats = "".join(f"<ellipse cx='0' cy='{y}' rx='{70 * (1 - (y / 92) ** 2) ** 0.5:.1f}' ry='{6 * (1 - (y / 92) ** 2) ** 0.5:.1f}' fill='none' stroke='{ACCENT}' stroke-opacity='0.35'/>\n"
               for y in (-60, -30, 0, 30, 60))
write("AboutBmp", 480, 300,
      "<defs><linearGradient id='bg' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#1b2231'/>"
      "<stop offset='1' stop-color='#344056'/></linearGradient></defs>\n"
      f"<rect x='0.5' y='0.5' width='479' height='299' rx='12' fill='url(#bg)' stroke='{HI}'/>\n"
      f"<g transform='translate(120 150)'>\n{rings}{lats}</g>\n"
      f"<text x='230' y='140' {FONT} font-size='40' font-weight='bold' fill='{TEXT}'>Vultora</text>\n"
      f"<text x='232' y='166' {FONT} font-size='15' fill='{TEXT2}'>Heads from two photos</text>\n"
      f"<rect x='232' y='196' width='160' height='4' rx='2' fill='#1d2430'/>\n"
      f"<rect x='232' y='196' width='64' height='4' rx='2' fill='{ACCENT}'/>\n"
      f"<text x='232' y='222' {FONT} font-size='11' fill='{TEXT2}'>Starting</text>\n")

# The open dialog's preview panel when the file under the cursor shows no
# picture: the panel's well with an empty picture frame and its words.
write("NoPreview", 200, 200,
      f"<rect width='200' height='200' fill='{SHADE}'/>\n"
      f"<g fill='none' stroke='{HI}' stroke-width='3' stroke-linejoin='round' stroke-linecap='round'>\n"
      "<rect x='68' y='64' width='64' height='50' rx='5'/>\n"
      "<path d='M76 106 L93 88 L105 100 L113 92 L124 106'/>\n"
      "<circle cx='115' cy='79' r='5'/>\n"
      "</g>\n"
      f"<text x='100' y='142' {FONT} font-size='12' fill='{TEXT2}' text-anchor='middle'>No preview</text>\n")
