#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Gives a photo on the mask colour a ragged mask edge, as a matting tool may
leave it: twice over, about half of the head's outline pixels dropped to the
mask colour and about two in five of the background pixels beside the head
grown (taking the colour of a head pixel next to them). The same edge for the
same seed. Usage: ragged.py IN.png OUT.png [SEED] (needs python3-numpy and
python3-pil)."""
import sys
import numpy as np
from PIL import Image

def is_head(img):
    return ~((img[:, :, 0] > 200) & (img[:, :, 1] < 60) & (img[:, :, 2] > 200))

def shifted(m, dy, dx):
    return np.roll(np.roll(m, dy, 0), dx, 1)

def ragged(img, seed):
    rng = np.random.default_rng(seed)
    img = img.copy()
    for _ in range(2):
        m = is_head(img)
        inner = m.copy()
        near = np.zeros_like(m)
        for dy, dx in ((0, 1), (0, -1), (1, 0), (-1, 0)):
            inner &= shifted(m, dy, dx)
            near |= shifted(m, dy, dx)
        border = m & ~inner
        near &= ~m
        cut = border & (rng.random(m.shape) < 0.5)
        grow = near & (rng.random(m.shape) < 0.4)
        for y, x in zip(*np.nonzero(grow)):
            for d in (1, -1, 2, -2):
                if 0 <= x + d < img.shape[1] and m[y, x + d]:
                    img[y, x] = img[y, x + d]
                    break
            else:
                for d in (1, -1):
                    if 0 <= y + d < img.shape[0] and m[y + d, x]:
                        img[y, x] = img[y + d, x]
                        break
        img[cut] = (255, 0, 255)
    return img

if __name__ == '__main__':
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    source = np.asarray(Image.open(sys.argv[1]).convert('RGB'))
    Image.fromarray(ragged(source, seed)).save(sys.argv[2])
