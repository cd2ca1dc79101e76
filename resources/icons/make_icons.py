#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the SVG sources of the small line icons of the dialogs built on
plain Qt widgets (the file dialogs' toolbar and lists, the spin boxes'
arrows): 20 x 20, a 2-px stroke with round ends in the text colour, as the
rooms' icon buttons draw theirs, and a copy of each in the disabled text
colour. The program compiles them in and Qt draws them at the screen's
pixel ratio. Run it from anywhere; the SVGs land beside it."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT, DISABLED, ACCENT = "#e8edf4", "#5d6878", "#4cc2a8"

# name: drawing in a 20 x 20 box; strokes are whole-pixel paths so a 2-px
# line covers two pixel rows at 1x.
ICONS = {
    # The toolbar: back, forward, up a folder, a new folder, list and details.
    "back": "<path d='M16 10H4M9 5L4 10L9 15'/>",
    "forward": "<path d='M4 10H16M11 5L16 10L11 15'/>",
    "parent": "<path d='M10 16V4M5 9L10 4L15 9'/>",
    "new-folder": "<path d='M2 5V15H10M2 5H7L9 7H18V10'/><path d='M16 12V18M13 15H19' stroke='{accent}'/>",
    "list-mode": "<path d='M7 5H17M7 10H17M7 15H17'/><path d='M3 5H3.01M3 10H3.01M3 15H3.01'/>",
    "detail-mode": "<path d='M3 4H17V16H3Z M3 8H17M3 12H17M8 8V16'/>",
    # The lists: a folder, a file, a picture, the computer and a drive.
    "folder": "<path d='M2 5H8L10 7H18V16H2Z'/>",
    "file": "<path d='M5 2H12L16 6V18H5Z M12 2V6H16'/>",
    "picture": "<path d='M3 4H17V16H3Z'/><path d='M5 14L9 10L12 13L14 11L16 13'/>",
    "computer": "<path d='M3 4H17V13H3Z M7 17H13M10 13V17'/>",
    "drive": "<path d='M2 7H18V14H2Z'/><path d='M14 10.5H14.01'/>",
    # The spin boxes' arrows, for the narrow buttons beside the number.
    "spin-up": "<path d='M6 12L10 8L14 12'/>",
    "spin-down": "<path d='M6 8L10 12L14 8'/>",
}


def write(name, colour, accent, body):
    body = body.replace("{accent}", accent)
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20' viewBox='0 0 20 20'>\n"
                f"<g fill='none' stroke='{colour}' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>\n"
                f"{body}\n</g>\n</svg>\n")


for name, body in ICONS.items():
    write(name, TEXT, ACCENT, body)
    write(name + "-disabled", DISABLED, DISABLED, body)
