#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A contact sheet of a built head's shape, lit by one light: three quarters both ways, the side,
behind, then close-ups of an ear (from the side, from behind, from the front) and of the nose at
three quarters with the light from the side.

Usage: shape-sheet.py HEAD.glb OUT.png [--size N] (N: each panel's side, 400 unless given)

The close-ups centre on the ear's outermost point (the vertex furthest to the image-left side above the neck, -x)
and on the nose's tip (the most forward vertex above the neck)."""
import io, sys
import numpy as np
from PIL import Image
sys.path.insert(0, __import__('os').path.dirname(__file__))
import render_glb as rg

def neck_height(P):
    """The narrowest horizontal slice between 40 and 75 % of the way down the mesh."""
    top, bottom = P[:, 1].max(), P[:, 1].min()
    best, at = None, top
    for t in np.linspace(0.40, 0.75, 36):
        y = top - t * (top - bottom)
        band = P[np.abs(P[:, 1] - y) < 0.01 * (top - bottom)]
        if len(band) == 0:
            continue
        w = band[:, 0].max() - band[:, 0].min()
        if best is None or w < best:
            best, at = w, y
    return at

def main():
    args = sys.argv[1:]
    size = 400
    if '--size' in args:
        i = args.index('--size'); size = int(args[i + 1]); del args[i:i + 2]
    path, out = args
    P, UV, F = rg.load_glb(path)
    P = P.astype(np.float64)
    tex = np.asarray(Image.open(io.BytesIO(rg.glb_image(path))).convert('RGB'))
    head = P[:, 1] > neck_height(P)
    ear = P[head][np.argmin(P[head][:, 0])]
    nose = P[head][np.argmax(P[head][:, 2])]
    # (axis, degrees, light in view space, zoom, point to centre or None)
    views = [(45, (-1, 0.4, 0.6), 1, None), (-45, (1, 0.4, 0.6), 1, None), (90, (-0.3, 0.4, 1), 1, None),
             (180, (0.3, 0.4, 1), 1, None),
             (90, (-0.6, 0.5, 0.8), 5, ear), (150, (-0.6, 0.5, 0.8), 5, ear), (20, (0.8, 0.3, 0.6), 5, ear),
             (45, (-1, 0.3, 0.4), 4, nose)]
    tiles = []
    for deg, light, zoom, centre in views:
        R = rg.rot('y', deg)
        s, c = rg.framing(P, R, size)
        if centre is not None:
            s, c = s * zoom, (R @ centre)[:2]
        tiles.append(rg.render(P, UV, F, tex, R, size, frame=(s, c), v_down=True, bilinear=True,
                               shade=rg.lit(P, F, R, light)))
    row = len(tiles) // 2
    sheet = np.concatenate([np.concatenate(tiles[:row], 1), np.concatenate(tiles[row:], 1)], 0)
    Image.fromarray(sheet).save(out)

if __name__ == '__main__':
    main()
