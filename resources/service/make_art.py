#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the Service room's page buttons and its page panel as SVG files
beside this script. Run it again after changing a colour or an icon."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
FACE = ('<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3a4a66"/>'
        '<stop offset="1" stop-color="#2e3a52"/></linearGradient>')

# name, caption, icon path (24 x 24 box, 2-px strokes)
PAGES = [
    ("SRGeneral", "General", '<circle cx="12" cy="12" r="3.5"/><path d="M12 3v3M12 18v3M3 12h3M18 12h3M5.6 5.6l2.1 2.1M16.3 16.3l2.1 2.1M5.6 18.4l2.1-2.1M16.3 7.7l2.1-2.1"/>'),
    ("SRConvert", "Building", '<path d="M4 19h16M7 19V9l5-4 5 4v10M10 19v-5h4v5"/>'),
    ("SR3D", "3D view", '<path d="M12 3l8 4.5v9L12 21l-8-4.5v-9z"/><path d="M4 7.5l8 4.5 8-4.5M12 12v9"/>'),
    ("SRVideo", "Transitions", '<rect x="3" y="6" width="13" height="12" rx="2"/><path d="M16 10l5-3v10l-5-3z"/>'),
    ("SRSound", "Sound", '<path d="M4 9h4l5-4v14l-5-4H4z"/><path d="M16.5 8.5a5 5 0 0 1 0 7M19 6a8.5 8.5 0 0 1 0 12"/>'),
]


def page_button(name, caption, icon, selected):
    fill = "#4cc2a8" if selected else "url(#face)"
    ink = "#101820" if selected else "#e8edf4"
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="160" height="36" viewBox="0 0 160 36">
  <defs>{FACE}</defs>
  <rect x="0.5" y="0.5" width="159" height="35" rx="6" fill="{fill}" stroke="#141a24"/>
  <path d="M6 1.5 H154" stroke="{'#6fd6bf' if selected else '#4a5c7c'}" stroke-width="1"/>
  <g transform="translate(12 6)" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">{icon}</g>
  <text x="46" y="22.5" font-family="DejaVu Sans" font-size="12" fill="{ink}">{caption}</text>
</svg>
'''


PANEL = '''<svg xmlns="http://www.w3.org/2000/svg" width="520" height="380" viewBox="0 0 520 380">
  <rect x="0" y="0" width="520" height="380" rx="8" fill="#27303f"/>
  <path d="M8 0.5 H512 M0.5 8 V372" stroke="#3d4a60"/>
  <path d="M8 379.5 H512 M519.5 8 V372" stroke="#141a24"/>
  <path d="M24 56.5 H496" stroke="#3d4a60"/>
</svg>
'''

for name, caption, icon in PAGES:
    (HERE / f"{name}.svg").write_text(page_button(name, caption, icon, False))
    (HERE / f"{name}-on.svg").write_text(page_button(name, caption, icon, True))
(HERE / "SRPanel.svg").write_text(PANEL)
