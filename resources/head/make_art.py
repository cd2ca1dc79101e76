#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the Head room's and the hints dialog's SVG drawings into this folder.

The drawings follow the design language: panel #27303f with a 1-px highlight
#3d4a60 and shade #141a24, control faces #3a4a66 -> #2e3a52, the accent
#4cc2a8, text #e8edf4 in DejaVu Sans. Run it after changing a drawing here;
the SVGs it writes are checked in beside it and compiled by xrfc.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = 'font-family="DejaVu Sans"'
TEXT = '#e8edf4'
DIM = '#9aa7b8'
ACCENT = '#4cc2a8'

FACE_DEFS = '''<defs>
  <linearGradient id="face" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#3a4a66"/><stop offset="1" stop-color="#2e3a52"/>
  </linearGradient>
  <linearGradient id="accent" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#5fd1b8"/><stop offset="1" stop-color="#3aa58d"/>
  </linearGradient>
</defs>'''


def svg(name, w, h, body, comment):
    with open(os.path.join(HERE, name), 'w') as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(f'  <!-- {comment} -->\n')
        f.write(FACE_DEFS + '\n' + body + '\n</svg>\n')


def button(w, h, fill='url(#face)', radius=6):
    return (f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{radius}" fill="{fill}" stroke="#141a24"/>'
            f'<path d="M{radius} 1.5 H{w - radius}" stroke="#ffffff" stroke-opacity="0.14"/>')


def label(w, h, text, size=12, colour=TEXT, weight='normal', dx=0):
    return (f'<text x="{w / 2 + dx}" y="{h / 2 + size * 0.36:.1f}" {FONT} font-size="{size}" font-weight="{weight}" '
            f'fill="{colour}" text-anchor="middle">{text}</text>')


def text_button(name, w, h, text, accent=False, icon=''):
    fill = 'url(#accent)' if accent else 'url(#face)'
    colour = '#10231f' if accent else TEXT
    body = button(w, h, fill) + icon + label(w, h, text, 13 if accent else 12, colour, 'bold' if accent else 'normal',
                                            dx=8 if icon else 0)
    svg(name, w, h, body, f'The "{text}" button.')


def icon_button(name, w, h, icon, comment, fill='url(#face)'):
    svg(name, w, h, button(w, h, fill) + icon, comment)


def panel(w, h, title=None, extra=''):
    body = (f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="8" fill="#27303f" stroke="#141a24"/>'
            f'<path d="M8 1.5 H{w - 8}" stroke="#3d4a60"/>')
    if title:
        body += f'<text x="12" y="20" {FONT} font-size="12" font-weight="bold" fill="{DIM}">{title}</text>'
    return body + extra


def well(x, y, w, h):
    """A sunken area for a photo or the 3D view."""
    return (f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" rx="4" fill="#141a24" stroke="#0e121a"/>'
            f'<path d="M{x + 4} {y + h - 0.5} H{x + w - 4}" stroke="#3d4a60"/>')


STROKE = f'fill="none" stroke="{TEXT}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'

# ---- room decorations --------------------------------------------------
svg('main-screen.svg', 470, 504, panel(470, 504, None,
    well(6, 6, 458, 337)
    + f'<path d="M12 356.5 H458" stroke="#141a24"/><path d="M12 357.5 H458" stroke="#3d4a60"/>'
    + ''.join(f'<text x="{x}" y="448" {FONT} font-size="12" fill="{DIM}" text-anchor="middle">{t}</text>'
              for x, t in ((52, 'Turn'), (144, 'Zoom'), (236, 'Move'), (322, 'Reset')))
    + f'<text x="12" y="480" {FONT} font-size="11" fill="{DIM}">Drag a control to turn, zoom or move the head.</text>'
    + f'<text x="12" y="496" {FONT} font-size="11" fill="{DIM}">Reset puts it back as it was built.</text>'),
    'The 3D view\'s panel with the camera controls\' row.')
for name, title in (('front-screen.svg', 'Front photo'), ('side-screen.svg', 'Side photo')):
    svg(name, 140, 232, panel(140, 232, title, well(5, 26, 130, 162)), f'The {title.lower()} panel.')
STEPS = (('1', 'Load a front and a side photo.'), ('2', 'Place the nose, ears and hair.'), ('3', 'Build the head, then turn it.'))
svg('sys-menu-back.svg', 288, 140, panel(288, 140, None,
    ''.join(f'<circle cx="20" cy="{16 + 18 * i}" r="7" fill="none" stroke="{ACCENT}" stroke-width="1.5"/>'
            f'<text x="20" y="{20 + 18 * i}" {FONT} font-size="10" font-weight="bold" fill="{ACCENT}" text-anchor="middle">{n}</text>'
            f'<text x="34" y="{20 + 18 * i}" {FONT} font-size="11" fill="{DIM}">{t}</text>' for i, (n, t) in enumerate(STEPS))
    + '<path d="M10 66.5 H278" stroke="#141a24"/><path d="M10 67.5 H278" stroke="#3d4a60"/>'
    + f'<text x="12" y="84" {FONT} font-size="12" font-weight="bold" fill="{DIM}">Project</text>'),
    'The panel of the steps, the project and help buttons.')

# ---- room buttons ------------------------------------------------------
text_button('convert.svg', 288, 44, 'Build head', accent=True)
text_button('load-front.svg', 128, 30, 'Load front…')
text_button('load-side.svg', 128, 30, 'Load side…')
text_button('hints-wide.svg', 288, 34, 'Hints: nose, ears, hair…')
text_button('file-button.svg', 168, 40, 'Project', icon=f'<path d="M16 14 H24 L27 17 H36 V29 H16 Z" {STROKE}/>')
icon_button('about.svg', 40, 40, f'<circle cx="20" cy="20" r="9" {STROKE}/><path d="M20 19 V25 M20 15 V15.5" {STROKE}/>',
            'About: an i in a circle.')
icon_button('help.svg', 40, 40, f'<circle cx="20" cy="20" r="9" {STROKE}/>'
            f'<path d="M17 17.5 C17 14 23 14 23 17.5 C23 20 20 20 20 22.5 M20 25.5 V26" {STROKE}/>',
            'Help: a question mark in a circle.')
icon_button('reset.svg', 44, 44, f'<path d="M30 17 A9 9 0 1 0 31 24" {STROKE}/><path d="M30 11 V17 H24" {STROKE}/>',
            'Reset the camera: a turning arrow.')


def pad(icon):
    return (f'<circle cx="28" cy="28" r="27" fill="url(#face)" stroke="#141a24"/>'
            f'<circle cx="28" cy="28" r="20" fill="none" stroke="#141a24" stroke-opacity="0.6"/>' + icon)


svg('camera-rotate.svg', 56, 56, pad(f'<path d="M17 24 A12 12 0 0 1 39 24 M36 19 L39 24 L33 25" {STROKE}/>'
                                     f'<path d="M39 32 A12 12 0 0 1 17 32 M20 37 L17 32 L23 31" {STROKE}/>'),
    'Turn the head: two arrows round the pad.')
svg('camera-distance.svg', 56, 56, pad(f'<circle cx="26" cy="26" r="8" {STROKE}/><path d="M32 32 L38 38 M22 26 H30 M26 22 V30" {STROKE}/>'),
    'Zoom: a magnifier.')
svg('camera-move.svg', 56, 56, pad(f'<path d="M28 14 V42 M14 28 H42 M24 18 L28 14 L32 18 M24 38 L28 42 L32 38 '
                                   f'M18 24 L14 28 L18 32 M38 24 L42 28 L38 32" {STROKE}/>'),
    'Move the head: a four-way cross.')

svg('face-progress.svg', 288, 12, '<rect x="0.5" y="2.5" width="287" height="7" rx="3.5" fill="#141a24" stroke="#0e121a"/>',
    'The build progress bar\'s track.')
svg('face-progress-bar.svg', 288, 12, f'<rect x="1" y="3" width="286" height="6" rx="3" fill="{ACCENT}"/>',
    'The build progress bar\'s fill.')

# ---- hints dialog ------------------------------------------------------
W, H = 660, 500
svg('hint-dialog.svg', W, H,
    f'<rect x="0.5" y="0.5" width="{W - 1}" height="{H - 1}" rx="12" fill="#27303f" stroke="#3d4a60"/>'
    f'<path d="M12 0.5 H{W - 12} A11.5 11.5 0 0 1 {W - 0.5} 12 V28 H0.5 V12 A11.5 11.5 0 0 1 12 0.5 Z" fill="#1b2231"/>'
    f'<path d="M1 28.5 H{W - 1}" stroke="#141a24"/>'
    f'<path d="M12 446.5 H{W - 12}" stroke="#141a24"/><path d="M12 447.5 H{W - 12}" stroke="#3d4a60"/>'
    + f'<text x="180" y="402" {FONT} font-size="11" fill="{DIM}" text-anchor="middle"></text>',
    'The hints dialog\'s body: title bar, panel, the rule above the buttons.')
text_button('prev.svg', 80, 28, '‹ Back')
text_button('next.svg', 80, 28, 'Next ›')
text_button('clear-hair.svg', 120, 34, 'Clear hair')
text_button('place-hints.svg', 150, 34, 'Place automatically')

svg('band-slider.svg', 15, 150, '<rect x="5.5" y="0.5" width="4" height="149" rx="2" fill="#141a24" stroke="#0e121a"/>',
    'The track of a band slider.')
svg('slider-knob.svg', 15, 15, f'<circle cx="7.5" cy="7.5" r="6.5" fill="#e8edf4" stroke="{ACCENT}" stroke-width="2"/>',
    'The knob of the sliders.')
svg('help-line-slider.svg', 256, 15, '<rect x="0.5" y="5.5" width="255" height="4" rx="2" fill="#141a24" stroke="#0e121a"/>',
    'The track of the help-line slider.')


def head_outline(rx):
    return f'<ellipse cx="18" cy="19" rx="{rx}" ry="11" {STROKE}/><path d="M{18 - rx / 2} 30 V33 M{18 + rx / 2} 30 V33" {STROKE}/>'


for name, rx in (('curve-thin.svg', 6), ('curve-medium.svg', 8), ('curve-fat.svg', 10.5)):
    icon_button(name, 36, 36, head_outline(rx), 'A head shape for the curve width.')
icon_button('hint-nose.svg', 40, 40, f'<path d="M20 9 C20 16 26 22 26 26 C26 29 22 30 20 29 C18 30 14 29 14 26" {STROKE}/>',
            'Switch the nose outline: a nose.')
icon_button('hint-left-ear.svg', 40, 40, f'<path d="M15 14 C15 8 27 8 27 15 C27 21 21 22 21 27 C21 31 16 31 16 28" {STROKE}/>',
            'Switch the left ear outline: an ear.')
icon_button('hint-right-ear.svg', 40, 40, f'<path d="M25 14 C25 8 13 8 13 15 C13 21 19 22 19 27 C19 31 24 31 24 28" {STROKE}/>',
            'Switch the right ear outline: an ear.')
for name, r in (('brush-large.svg', 9), ('brush-medium.svg', 6), ('brush-small.svg', 3)):
    icon_button(name, 68, 34, f'<circle cx="20" cy="17" r="{r}" fill="{TEXT}"/>'
                f'<text x="34" y="21" {FONT} font-size="11" fill="{TEXT}">Brush</text>', 'A brush size.')

# Held toggles show the accent face.
for name, rx in (('curve-thin-on.svg', 6), ('curve-medium-on.svg', 8), ('curve-fat-on.svg', 10.5)):
    icon_button(name, 36, 36, head_outline(rx).replace(TEXT, '#10231f'), 'A held head shape.', fill='url(#accent)')
for name, path in (('hint-nose-on.svg', 'M20 9 C20 16 26 22 26 26 C26 29 22 30 20 29 C18 30 14 29 14 26'),
                   ('hint-left-ear-on.svg', 'M15 14 C15 8 27 8 27 15 C27 21 21 22 21 27 C21 31 16 31 16 28'),
                   ('hint-right-ear-on.svg', 'M25 14 C25 8 13 8 13 15 C13 21 19 22 19 27 C19 31 24 31 24 28')):
    icon_button(name, 40, 40, f'<path d="{path}" {STROKE.replace(TEXT, "#10231f")}/>', 'A held outline switch.',
                fill='url(#accent)')


# The backdrop under photos in the hints and rotate dialogs: a quiet dark
# checker, so the transparent parts of a photo show as such.
svg('pic-back-tile.svg', 16, 16,
    '<rect width="16" height="16" fill="#1b2231"/><rect width="8" height="8" fill="#232c3d"/>'
    '<rect x="8" y="8" width="8" height="8" fill="#232c3d"/>',
    'The tile under photos.')
