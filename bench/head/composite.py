#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Photos as people take them, made from renders on the key colour.

A render of the head on the key colour (255, 0, 255) is laid over a
background picture or a plain wall, with a soft one-pixel edge, its own light
(gain, tint and a left-right slope), sensor noise and JPEG compression. The
true mask is the render's non-key pixels; it is written beside the picture
as a PNG (white head, black background) when asked.

  composite.py RENDER.png OUT.jpg --background PICTURE | --wall R,G,B
               [--light GAIN,R,G,B,SLOPE] [--noise SIGMA] [--quality Q]
               [--seed N] [--mask MASK.png] [--place W,H,X,Y,SCALE]
      --place: a larger photo of W x H with the render scaled by SCALE and
      its top-left corner at X,Y (a head off-centre, small in the picture).

  composite.py --set OUTDIR RENDER_FRONT RENDER_SIDE
      writes the bench set: both renders over every picture in
      /usr/share/wallpapers (Debian's plasma-workspace-wallpapers, the
      smallest landscape version of each) and over plain walls of skin-like colours, front and side lit
      differently, with the true masks; prints the list.

Needs Debian's python3-numpy and python3-pil.
"""
import os
import sys

import numpy as np
from PIL import Image

KEY = np.array([255, 0, 255])

# Plain walls close to skin colours, and one grey.
WALLS = {
    'wall-peach': (232, 196, 170),
    'wall-sand': (214, 178, 140),
    'wall-rose': (222, 170, 150),
    'wall-tan': (190, 150, 118),
    'wall-grey': (150, 150, 150),
}

# The light of each view in the set: gain, tint and a left-right slope.
LIGHT = {'front': (1.08, 1.03, 1.0, 0.94, 0.10), 'side': (0.82, 0.95, 1.0, 1.06, -0.12)}


def true_mask(render):
    return np.any(render != KEY, axis=2)


def soft_alpha(mask):
    """The mask with a one-pixel soft edge: each pixel the mean of its 3 x 3 neighbourhood."""
    a = mask.astype(np.float64)
    p = np.pad(a, 1, mode='edge')
    s = sum(p[dy:dy + a.shape[0], dx:dx + a.shape[1]] for dy in range(3) for dx in range(3))
    return s / 9.0


def fill_edges(render, mask):
    """Head colours spread a few pixels into the key colour, so the soft edge mixes head and background."""
    img = render.astype(np.float64).copy()
    known = mask.copy()
    for _ in range(3):
        acc = np.zeros_like(img)
        cnt = np.zeros(mask.shape)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                k = np.roll(np.roll(known, dy, 0), dx, 1)
                acc += np.roll(np.roll(img, dy, 0), dx, 1) * k[..., None]
                cnt += k
        grow = (~known) & (cnt > 0)
        img[grow] = acc[grow] / cnt[grow][:, None]
        known = known | grow
    return img


def background_picture(path, w, h, rng):
    im = Image.open(path).convert('RGB')
    scale = max(w / im.width, h / im.height)
    if scale > 1 or im.width > 2 * w:
        s = max(scale, min(1.0, 1.3 * max(w / im.width, h / im.height)))
        im = im.resize((max(w, int(im.width * s + 0.5)), max(h, int(im.height * s + 0.5))), Image.BILINEAR)
    x = int(rng.integers(0, im.width - w + 1))
    y = int(rng.integers(0, im.height - h + 1))
    return np.asarray(im.crop((x, y, x + w, y + h))).astype(np.float64)


def background_wall(rgb, w, h, rng):
    """A plain wall: the colour with a gentle light falloff across it."""
    yy, xx = np.mgrid[0:h, 0:w]
    fall = 1.0 - 0.06 * (xx / w) - 0.04 * (yy / h) + 0.02 * rng.standard_normal()
    return np.clip(np.array(rgb, np.float64)[None, None, :] * fall[..., None], 0, 255)


def relight(img, light):
    gain, r, g, b, slope = light
    w = img.shape[1]
    ramp = 1.0 + slope * (np.arange(w) / max(1, w - 1) - 0.5)
    return img * gain * np.array([r, g, b])[None, None, :] * ramp[None, :, None]


def composite(render, background, light, noise, rng):
    mask = true_mask(render)
    head = relight(fill_edges(render, mask), light)
    alpha = soft_alpha(mask)[..., None]
    out = head * alpha + background * (1 - alpha)
    out += rng.standard_normal(out.shape) * noise
    return np.clip(out + 0.5, 0, 255).astype(np.uint8), mask


def save(img, path, quality):
    Image.fromarray(img).save(path, quality=quality) if path.lower().endswith(('.jpg', '.jpeg')) \
        else Image.fromarray(img).save(path)


def place(render, w, h, x, y, scale):
    """The render scaled (nearest, so the key colour stays exact) on a key-coloured canvas of w x h at x, y."""
    im = Image.fromarray(render)
    im = im.resize((int(im.width * scale + 0.5), int(im.height * scale + 0.5)), Image.NEAREST)
    canvas = Image.new('RGB', (w, h), tuple(int(v) for v in KEY))
    canvas.paste(im, (x, y))
    return np.asarray(canvas)


def one(argv):
    render = np.asarray(Image.open(argv[0]).convert('RGB'))
    out = argv[1]
    opts = dict(zip(argv[2::2], argv[3::2]))
    if '--place' in opts:
        w, h, x, y, scale = opts['--place'].split(',')
        render = place(render, int(w), int(h), int(x), int(y), float(scale))
    rng = np.random.default_rng(int(opts.get('--seed', '1')))
    h, w = render.shape[:2]
    if '--wall' in opts:
        bg = background_wall([int(v) for v in opts['--wall'].split(',')], w, h, rng)
    else:
        bg = background_picture(opts['--background'], w, h, rng)
    light = tuple(float(v) for v in opts.get('--light', '1,1,1,1,0').split(','))
    img, mask = composite(render, bg, light, float(opts.get('--noise', '3')), rng)
    save(img, out, int(opts.get('--quality', '88')))
    if '--mask' in opts:
        Image.fromarray((mask * 255).astype(np.uint8)).save(opts['--mask'])


def bench_set(outdir, front, side):
    os.makedirs(outdir, exist_ok=True)
    renders = {'front': np.asarray(Image.open(front).convert('RGB')), 'side': np.asarray(Image.open(side).convert('RGB'))}
    backgrounds = []
    root = '/usr/share/wallpapers'
    for name in sorted(os.listdir(root)):
        folder = os.path.join(root, name, 'contents', 'images')
        if not os.path.isdir(folder):
            continue
        # The smallest landscape picture at least 640 wide.
        sizes = []
        for f in os.listdir(folder):
            try:
                w, h = (int(v) for v in os.path.splitext(f)[0].split('x'))
            except ValueError:
                continue
            if w >= 640 and w >= h:
                sizes.append((w * h, f))
        if sizes:
            backgrounds.append((name, os.path.join(folder, min(sizes)[1])))
    backgrounds += [(name, rgb) for name, rgb in WALLS.items()]
    for index, (name, source) in enumerate(backgrounds):
        for view, render in renders.items():
            rng = np.random.default_rng(1000 + 2 * index + (view == 'side'))
            h, w = render.shape[:2]
            bg = background_wall(source, w, h, rng) if isinstance(source, tuple) else background_picture(source, w, h, rng)
            img, mask = composite(render, bg, LIGHT[view], 3.0, rng)
            stem = os.path.join(outdir, '%s-%s' % (name.lower(), view))
            save(img, stem + '.jpg', 88)
            Image.fromarray((mask * 255).astype(np.uint8)).save(stem + '-mask.png')
            print(stem + '.jpg')


if __name__ == '__main__':
    if len(sys.argv) == 5 and sys.argv[1] == '--set':
        bench_set(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) >= 3:
        one(sys.argv[1:])
    else:
        sys.exit(__doc__)
