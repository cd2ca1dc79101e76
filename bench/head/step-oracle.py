#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How well a ragged mask edge (ragged.py) still tells where the outline steps.

Where the front outline steps out to an ear or back in under its lobe, the
row-by-row contour figure counts a step read a row off as the whole step
(7 to 10 pixels). This reads each step's row as well as anything can from
the ragged photo: it is told which columns the step spans and that the edge
there runs level (which no builder knows), counts the head pixels in ten
rows across the edge in each of those columns, takes the mean over them,
less the edge's mean shift over all seeds, and calls the step a row off when
that lies half a row or more from the true edge. Prints, per step, how often
over SEEDS ragged edges (default 40) even this reader is a row off, and
on how many of them it reads every step on its row.

Usage: step-oracle.py FRONT.png [SEEDS] (needs python3-numpy and
python3-pil). Example: bench/head/step-oracle.py tests/data/head/lps_front.png
"""
import os
import sys
import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ragged import ragged, is_head  # noqa: E402


def row_ends(mask, top, bottom):
    left, right = [], []
    for y in range(top, bottom + 1):
        xs = np.nonzero(mask[y])[0]
        left.append(int(xs[0]) if len(xs) else -1)
        right.append(int(xs[-1]) if len(xs) else -1)
    return left, right


def steps_of(clean):
    """The outline's steps of 6 columns or more between two rows (in the
    upper three quarters of the head), each with the columns over which the
    edge runs level five rows either side of it and which side is head."""
    rows = np.nonzero(clean.any(1))[0]
    top, bottom = int(rows[0]), int(rows[0] + 0.75 * (rows[-1] - rows[0]))
    found = []
    for side, ends in zip(('left', 'right'), row_ends(clean, top, bottom)):
        for i in range(len(ends) - 1):
            if abs(ends[i + 1] - ends[i]) < 6:
                continue
            y = top + i
            a, b = sorted((ends[i], ends[i + 1]))
            columns = []
            for x in range(a, b + 1):
                col = clean[y - 4:y + 6, x]
                if col[:5].all() and not col[5:].any():
                    columns.append((x, 1))       # head above the edge
                elif not col[:5].any() and col[5:].all():
                    columns.append((x, -1))      # head below it
            if columns:
                found.append((side, y, b - a, columns))
    return found


def main():
    photo = np.asarray(Image.open(sys.argv[1]).convert('RGB'))
    seeds = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    clean = is_head(photo)
    steps = steps_of(clean)
    shifts = [[] for _ in steps]
    for seed in range(1, seeds + 1):
        mask = is_head(ragged(photo, seed))
        for k, (_, y, _, columns) in enumerate(steps):
            # Rows the edge lies further out (toward the background) than
            # the clean edge, read in each column from its head pixels.
            shifts[k].append(np.mean([(mask[y - 4:y + 6, x].sum() - 5) * d for x, d in columns]))
    bias = np.mean([np.mean(s) for s in shifts])
    print('mean shift of the edge over all steps and seeds: %.2f rows' % bias)
    print('%-6s %-9s %5s %8s %8s  %s' % ('side', 'rows', 'step', 'columns', 'sd rows', 'a row off'))
    off = np.abs(np.array(shifts) - bias) >= 0.5
    for (side, y, size, columns), s, o in zip(steps, shifts, off):
        print('%-6s %3d-%-5d %5d %8d %8.2f  %d of %d' % (side, y, y + 1, size, len(columns), np.std(s), o.sum(),
                                                     len(o)))
    print('ragged edges on which every step is read on its row: %d of %d' % ((~off.any(0)).sum(), seeds))


if __name__ == '__main__':
    main()
