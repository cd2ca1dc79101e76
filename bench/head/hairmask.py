#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes a hair mask for a photo on the mask colour, as the hint dialog's hair
brush paints one: white (opaque) on every head pixel above row 150, except a
bare forehead 40 columns either side of the head's middle column below row
110; transparent elsewhere. Usage: hairmask.py PHOTO.png MASK.png (needs
python3-numpy and python3-pil)."""
import sys
import numpy as np
from PIL import Image

img = np.asarray(Image.open(sys.argv[1]).convert('RGB'))
head = ~((img[:, :, 0] > 200) & (img[:, :, 1] < 60) & (img[:, :, 2] > 200))
centre = int(np.round(np.nonzero(head)[1].mean()))
out = np.zeros(img.shape[:2] + (4,), np.uint8)
ys, xs = np.mgrid[0:img.shape[0], 0:img.shape[1]]
hair = head & (ys < 150) & ~((ys > 110) & (np.abs(xs - centre) < 40))
out[hair] = (255, 255, 255, 255)
Image.fromarray(out, 'RGBA').save(sys.argv[2])
