#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Photo pairs as a phone takes them, made from the head scan, with what is true about them.

A pinhole camera with a phone's lens (26 mm for the 35 mm frame: 67 degrees across the long side of a 4:3
picture) at 50 to 80 cm sees the scan, or the scan reshaped, turned, tilted or in profile; the bust gets a
shirt down to the frame's bottom edge, the background is a wallpaper of Debian's plasma-workspace-wallpapers,
a plain wall or a wall with a picture frame. Each case writes

  NAME-front.jpg, NAME-side.jpg        the photos (portrait 3:4, or a tight head-and-shoulders crop)
  NAME-front-mask.png, NAME-side-mask.png   the true masks (white person, black background)
  NAME.json                            per photo: the crown's row, the neck's row (the narrowest of the
                                       bust below the head), the bust's bottom without the shirt, the head
                                       rows' share (crown to neck over crown to bust bottom) of the scan's
                                       own bust, which way the profile faces, and the pixels a scan unit
                                       covers at the head's middle (how large the photo shows the head).

  phone.py OUTDIR [--height H] [--cases A,B,...]      (H: the long side, 1600 unless given)
  phone.py --list                                      the cases, one a line

The cases are the table below: heads (the scan, three reshaped), the front's distance, turn and tilt, the
profile's angle, distance and height, whole frames and tight crops, and the background. Needs Debian's
python3-numpy and python3-pil (and plasma-workspace-wallpapers for the wallpapers).
"""
import json
import os
import sys
import zlib

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import composite  # noqa: E402
import render_glb  # noqa: E402

DATA = os.path.join(HERE, '..', '..', 'tests', 'data', 'head')
# Scan units per centimetre: the scan's crown to chin (about 4.4 units) is a head's 23 cm.
UNITS_PER_CM = 1 / 5.2
# Half the long side's angle of view: atan(17.3 / 26).
HALF_VIEW = np.arctan(17.3 / 26.0)

# Reshaped heads (x across, y up, z toward the face), never used in tuning.
HEADS = {'scan': (1.0, 1.0, 1.0), 'wide': (1.08, 0.97, 0.95), 'long': (0.94, 1.07, 1.03), 'deep': (1.0, 0.98, 1.1)}

# front: (distance cm, height cm, yaw, roll); side: (profile angle, distance cm, height cm, facing);
# frame: whole or tight; back: wallpaper name, 'wall:R,G,B' or 'room:R,G,B' (a wall with a picture frame).
CASES = [
    dict(name='scan-whole-kite', head='scan', front=(60, 0, 0, 0), side=(90, 60, 0, 'left'), frame='whole', back='Kite'),
    dict(name='scan-whole-white', head='scan', front=(60, 0, 0, 0), side=(90, 60, 0, 'left'), frame='whole',
         back='wall:236,236,232'),
    dict(name='scan-tight-beige', head='scan', front=(55, 0, 0, 0), side=(90, 55, 0, 'left'), frame='tight',
         back='wall:222,200,170'),
    dict(name='scan-turn7-room', head='scan', front=(60, 0, 7, 0), side=(84, 60, 0, 'left'), frame='whole',
         back='room:210,196,176'),
    dict(name='scan-tilt4-p77-beige', head='scan', front=(60, 0, 0, 4), side=(77, 60, 0, 'left'), frame='whole',
         back='wall:222,200,170'),
    dict(name='scan-closer-higher', head='scan', front=(60, 0, 0, 0), side=(90, 54, 10, 'left'), frame='whole',
         back='Cascade'),
    dict(name='scan-right-profile', head='scan', front=(60, 0, 0, 0), side=(90, 60, 0, 'right'), frame='whole',
         back='wall:236,236,232'),
    dict(name='wide-whole-volna', head='wide', front=(65, 0, 0, 0), side=(86, 70, -5, 'left'), frame='whole',
         back='Volna'),
    dict(name='long-tight-room', head='long', front=(52, 0, 5, 0), side=(80, 55, 4, 'left'), frame='tight',
         back='room:200,205,210'),
    dict(name='deep-whole-beige', head='deep', front=(75, 0, 0, -3), side=(88, 65, -8, 'left'), frame='whole',
         back='wall:222,200,170'),
    dict(name='scan-threequarter', head='scan', front=(60, 0, 0, 0), side=(45, 60, 0, 'left'), frame='whole',
         back='wall:236,236,232'),
]

SHIRTS = [(40, 60, 110), (30, 30, 34), (150, 40, 40), (70, 110, 80)]


def pinhole(P, yaw, roll, dist_cm, height_cm, W, H):
    """Screen positions (x right, y down), depth (larger nearer) of the vertices seen by the phone and the
    pixels a scan unit covers at the scan's middle: the head
    turned by yaw about the vertical, tilted by roll in the picture, the camera dist_cm in front of the face at
    height_cm above the scan's middle, aimed level; the picture's middle on the scan's middle."""
    R = render_glb.rot('z', roll) @ render_glb.rot('y', yaw)
    V = P @ R.T
    d = dist_cm * UNITS_PER_CM + V[:, 2].max()
    cam_y = height_cm * UNITS_PER_CM
    Z = d - V[:, 2]
    f = (H / 2) / np.tan(HALF_VIEW)
    sx = W / 2 + f * V[:, 0] / Z
    # the crown about a fifth of the way down a whole frame: the phone aimed a little low
    sy = H * 0.45 - f * (V[:, 1] - cam_y) / Z
    return sx, sy, -Z, f / d


def draw(P, UV, F, tex, sx, sy, depth, W, H):
    size = max(W, H)
    Q = np.stack([sx - size / 2, size / 2 - sy, depth], axis=1)
    img = render_glb.render(Q, UV, F, tex, np.eye(3), size, frame=(1.0, np.array([0.0, 0.0])))
    return img[:H, :W].copy()


def rows(mask):
    return np.nonzero(mask.any(axis=1))[0]


def measures(mask):
    """Crown, neck and bust bottom rows of a render's mask (no shirt)."""
    r = rows(mask)
    crown, bottom = int(r[0]), int(r[-1])
    widths = mask.sum(axis=1)
    lo, hi = crown + int(0.4 * (bottom - crown)), crown + int(0.85 * (bottom - crown))
    neck = lo + int(np.argmin(widths[lo:hi]))
    return crown, neck, bottom


def dress(img, mask, neck, bottom, colour):
    """A shirt from the bust's lower part down to the frame's bottom edge, widening to the sides."""
    H, W = mask.shape
    out = img.copy()
    person = mask.copy()
    cols = np.nonzero(mask[neck:bottom + 1].any(axis=0))[0]
    left, right = cols[0], cols[-1]
    centre = (left + right) / 2
    start = neck + int(0.55 * (bottom - neck))
    xx = np.arange(W)
    for y in range(start, H):
        if y <= bottom:
            row = mask[y] & (np.abs(xx - centre) > 0.18 * (right - left) * (1 - (y - start) / max(1, bottom - start)))
        else:
            grow = 1 + 0.3 * (y - bottom) / H
            row = np.abs(xx - centre) <= (right - left) / 2 * grow
        shade = 0.85 + 0.15 * np.cos((xx - centre) / max(1.0, right - left) * 3)
        out[y, row] = np.clip(np.array(colour)[None, :] * shade[row, None], 0, 255).astype(np.uint8)
        person[y] |= row
    out[~person] = composite.KEY
    return out, person


def background(back, W, H, rng):
    if back.startswith('wall:') or back.startswith('room:'):
        rgb = [int(v) for v in back[5:].split(',')]
        bg = composite.background_wall(rgb, W, H, rng)
        if back.startswith('room:'):
            # a picture frame behind the head's upper left and a door's edge on the right
            x0, y0, x1, y1 = int(0.12 * W), int(0.04 * H), int(0.46 * W), int(0.22 * H)
            bg[y0:y1, x0:x1] = (92, 70, 52)
            bg[y0 + 12:y1 - 12, x0 + 12:x1 - 12] = (120, 150, 170)
            bg[:, int(0.84 * W):int(0.86 * W)] = np.array(rgb) * 0.7
        return bg
    folder = os.path.join('/usr/share/wallpapers', back, 'contents', 'images')
    pics = sorted(os.listdir(folder), key=lambda n: int(n.split('x')[0]))
    return composite.background_picture(os.path.join(folder, pics[-1]), W, H, rng)


def one_photo(case, view, P, UV, F, tex, W, H, rng, shirt):
    if view == 'front':
        dist, height, yaw, roll = case['front']
        facing = None
    else:
        angle, dist, height, facing = case['side']
        yaw, roll = (-angle if facing == 'left' else angle), 0
    sx, sy, depth, ppu = pinhole(P, yaw, roll, dist, height, W, H)
    render = draw(P, UV, F, tex, sx, sy, depth, W, H)
    mask = composite.true_mask(render)
    crown, neck, bottom = measures(mask)
    dressed, person = dress(render, mask, neck, bottom, shirt)
    box = (0, 0, W, H)
    if case['frame'] == 'tight':
        # head and shoulders, as a crop in a phone's gallery makes it: a little above the crown to the shoulders
        head = neck - crown
        top, low = max(0, crown - int(0.08 * head)), min(H, neck + int(0.55 * head))
        cols = np.nonzero(person[top:low].any(axis=0))[0]
        mid = (cols[0] + cols[-1]) // 2
        half = int(0.75 * (low - top) / 2)
        box = (max(0, mid - half), top, min(W, mid + half), low)
    light = composite.LIGHT[view]
    photo, _ = composite.composite(dressed, background(case['back'], W, H, rng), light, 3.0, rng)
    x0, y0, x1, y1 = (int(v) for v in box)
    truth = dict(crown=crown - y0, neck=neck - y0, bust=bottom - y0, share=(neck - crown) / (bottom - crown),
                 facing=facing, width=x1 - x0, height=y1 - y0, pixels_per_unit=ppu)
    return photo[y0:y1, x0:x1], person[y0:y1, x0:x1], truth


def make(case, outdir, H):
    W = H * 3 // 4
    P, UV, F = render_glb.load_glb(os.path.join(DATA, 'LeePerrySmith.glb'))
    P = P.astype(np.float64) * np.array(HEADS[case['head']])[None, :]
    UV = UV.astype(np.float64)
    tex = np.asarray(Image.open(os.path.join(DATA, 'Map-COL.jpg')).convert('RGB'))
    rng = np.random.default_rng(zlib.crc32(case['name'].encode()))
    shirt = SHIRTS[int(rng.integers(0, len(SHIRTS)))]
    truth = {}
    for view in ('front', 'side'):
        photo, person, t = one_photo(case, view, P, UV, F, tex, W, H, rng, shirt)
        composite.save(photo, os.path.join(outdir, f"{case['name']}-{view}.jpg"), 88)
        Image.fromarray((person * 255).astype(np.uint8)).save(os.path.join(outdir, f"{case['name']}-{view}-mask.png"))
        truth[view] = t
    with open(os.path.join(outdir, case['name'] + '.json'), 'w') as f:
        json.dump(dict(case=case, truth=truth), f, indent=1)


def main(argv):
    if argv[:1] == ['--list']:
        for c in CASES:
            print(c['name'])
        return 0
    outdir = argv[0]
    opts = dict(zip(argv[1::2], argv[2::2]))
    H = int(opts.get('--height', '1600'))
    wanted = opts.get('--cases')
    os.makedirs(outdir, exist_ok=True)
    for c in CASES:
        if wanted and c['name'] not in wanted.split(','):
            continue
        make(c, outdir, H)
        print(c['name'])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
