#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where a built head's outline seen from off the photos' axes is off, from horizontal cross-sections.

Usage: sections.py BUILT.glb SCAN.glb [--band N]

The built mesh is placed on the scan as every-side.py places it (one scale from the heights, the boxes'
middles together) and both are cut at the rows of every-side.py's 1024-pixel views, from the crown down to
the neck. A view turned by an angle about the vertical shows, on every row, the section's reach in two
opposite directions, so the section's reach in a direction is that view's outline on that row.

Prints, per band of N rows (40 unless given; rows counted from the crown at 1024 pixels) and per direction
(degrees from the image-right side, 90 the face, -90 the back), how much further the built head reaches
than the scan: first the part both sides share (what a ring symmetric in depth, as one profile builds it,
can follow), then the part that differs between the two sides (what it cannot). Then the ceiling: the
every-side figures (IoU, outline mean and maximum after the same sideways line-up) of a head whose every
row is the scan's section with only that second part of the built head's error left - the best any shape
symmetric in depth that meets both photos can reach at these views."""
import os
import sys
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_glb as rg  # noqa: E402

SIZE = 1024


def section(P, F, h):
    """The points where the mesh's edges cross the height h, as (x, z)."""
    T = P[F]
    above = (T[:, :, 1] > h).sum(1)
    T = T[(above == 1) | (above == 2)]
    pts = []
    for i, j in ((0, 1), (1, 2), (2, 0)):
        a, b = T[:, i], T[:, j]
        m = (a[:, 1] > h) != (b[:, 1] > h)
        t = (h - a[m, 1]) / (b[m, 1] - a[m, 1])
        pts.append(a[m] + (b[m] - a[m]) * t[:, None])
    return np.concatenate(pts)[:, [0, 2]] if pts else np.zeros((0, 2))


def reach(A, degrees):
    t = np.radians(degrees)
    return (A @ np.array([np.cos(t), np.sin(t)])).max()


def line_up(LA, RA, LB, RB):
    """every-side's sideways line-up (the whole-column shift with the best IoU) and its figures."""
    best = None
    for dx in range(-SIZE // 50, SIZE // 50 + 1):
        inter = np.clip(np.minimum(RA, RB + dx) - np.maximum(LA, LB + dx), 0, None).sum()
        union = (np.maximum(RA, RB + dx) - np.minimum(LA, LB + dx)).sum()
        d = np.concatenate([np.abs(LA - LB - dx), np.abs(RA - RB - dx)])
        if best is None or inter / union > best[0]:
            best = (inter / union, d.mean(), d.max())
    return best


def main():
    args = sys.argv[1:]
    band = 40
    if '--band' in args:
        i = args.index('--band'); band = int(args[i + 1]); del args[i:i + 2]
    built, scan = args
    P, _, F = rg.load_glb(scan)
    Pb, _, Fb = rg.load_glb(built)
    P, Pb = P.astype(np.float64), Pb.astype(np.float64)
    k = (P[:, 1].max() - P[:, 1].min()) / (Pb[:, 1].max() - Pb[:, 1].min())
    Pb = (Pb - (Pb.max(0) + Pb.min(0)) / 2) * k + (P.max(0) + P.min(0)) / 2
    s, c = rg.framing(P, rg.rot('y', 0), SIZE)
    crown = int(SIZE / 2 - (P[:, 1].max() - c[1]) * s)
    rows = []
    for r in range(crown, int(SIZE / 2 + (c[1] - P[:, 1].min()) * s), 2):
        y = c[1] - (r + 0.5 - SIZE / 2) / s
        A, B = section(P, F, y), section(Pb, Fb, y)
        if len(A) and len(B):
            rows.append((r - crown, A * s, B * s))
    # head rows: down to the narrowest row between 40 and 75 % of the way down, as every-side takes them
    width = np.array([np.ptp(A[:, 0]) for _, A, _ in rows])
    a, b = int(0.40 * len(rows)), int(0.75 * len(rows))
    neck = rows[a + int(np.argmin(width[a:b + 1]))][0]
    rows = [row for row in rows if row[0] <= neck]

    def error(A, B, d):
        return reach(B, d) - reach(A, d)

    directions = list(range(-90, 91, 15))
    print('rows from the crown     ' + ' '.join('%5d' % d for d in directions))
    for start in range(0, neck + 1, band):
        same, differ = [], []
        for r, A, B in rows:
            if start <= r < start + band:
                e = np.array([error(A, B, d) for d in directions])
                m = np.array([error(A, B, 180 - d) for d in directions])
                same.append((e + m) / 2)
                differ.append((e - m) / 2)
        if same:
            print('%3d-%3d  both sides     ' % (start, start + band) + ' '.join('%5.1f' % v for v in np.mean(same, 0)))
            print('         sides differ   ' + ' '.join('%5.1f' % v for v in np.mean(differ, 0)))
    print('ceiling of a ring symmetric in depth (every-side view: IoU, outline mean, max px):')
    for view in (30, 45, 60, -45):
        figures = {}
        for name, only_differ in (('built', False), ('ceiling', True)):
            LA, RA, LB, RB = [], [], [], []
            for _, A, B in rows:
                ra, la = reach(A, view), reach(A, view + 180)
                rb, lb = reach(B, view), reach(B, view + 180)
                if only_differ:
                    rb = ra + (error(A, B, view) - error(A, B, 180 - view)) / 2
                    lb = la + (error(A, B, view + 180) - error(A, B, -view)) / 2
                RA.append(ra); LA.append(-la); RB.append(rb); LB.append(-lb)
            figures[name] = line_up(*map(np.array, (LA, RA, LB, RB)))
        print('%4d  built %.4f %5.2f %4.1f   ceiling %.4f %5.2f %4.1f'
              % ((view,) + figures['built'] + figures['ceiling']))


if __name__ == '__main__':
    main()
