#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How a built head looks from where no photo looked: the head (an exported glb) and the true scan,
both drawn at the same angles on a magenta background, compared over the head's rows.

Usage: every-side.py BUILT.glb SCAN.glb SCAN_TEXTURE [--size N] [--views V,V] [--sheet OUT.png] [--diff OUT.png] [--json]

The built mesh is placed on the scan by its bounding box (one scale, from the heights), then each
view is drawn SIZE pixels square with the scan's framing (the built head's texture read
between texels, as the program's renderer reads it). Head rows: from the top of the scan's
front view down to its neck (the narrowest row between 40 and 75 % of the way down); from above,
the triangles above the neck's height. Lined up sideways: the built view is shifted by whole columns (up to 2 % of the size)
to the shift that overlaps the scan best. Per view: silhouette IoU, row-by-row outline distance
(both ends of every row both show, mean and maximum, in pixels) and the texture's PSNR over the
pixels both show. --diff draws the views' silhouettes over each other, side by side at half size:
grey where both show the head, blue where only the scan does, red where only the built head does."""
import io, json, sys
import numpy as np
from PIL import Image
sys.path.insert(0, __import__('os').path.dirname(__file__))
import render_glb as rg

VIEWS = [('front', 'y', 0), ('30', 'y', 30), ('45', 'y', 45), ('60', 'y', 60), ('-45', 'y', -45),
         ('135', 'y', 135), ('above', 'x', 90)]

def head_mask(img):
    return ~((img[:, :, 0] == 255) & (img[:, :, 1] == 0) & (img[:, :, 2] == 255))

def head_rows(mask):
    rows = np.nonzero(mask.any(1))[0]
    top, bottom = rows[0], rows[-1]
    width = mask.sum(1)
    a, b = top + int(0.40 * (bottom - top)), top + int(0.75 * (bottom - top))
    return top, a + int(np.argmin(width[a:b + 1]))

def ends(mask):
    cols = np.arange(mask.shape[1])
    has = mask.any(1)
    left = np.where(has, np.argmax(mask, 1), -1)
    right = np.where(has, mask.shape[1] - 1 - np.argmax(mask[:, ::-1], 1), -1)
    return has, left, right

def shifted(img, dx):
    out = np.empty_like(img)
    out[:] = (255, 0, 255)
    if dx > 0:
        out[:, dx:] = img[:, :-dx]
    elif dx < 0:
        out[:, :dx] = img[:, -dx:]
    else:
        out[:] = img
    return out

def compare(scan, built, rows):
    a, b = rows
    ms, mb = head_mask(scan)[a:b + 1], head_mask(built)[a:b + 1]
    iou = (ms & mb).sum() / max((ms | mb).sum(), 1)
    hs, ls, rs = ends(ms)
    hb, lb, rb = ends(mb)
    both = hs & hb
    d = np.concatenate([np.abs(ls - lb)[both], np.abs(rs - rb)[both]]).astype(float)
    common = ms & mb
    diff = scan[a:b + 1][common].astype(float) - built[a:b + 1][common].astype(float)
    mse = (diff ** 2).mean() if common.any() else 0
    psnr = 10 * np.log10(255 ** 2 / mse) if mse > 0 else 99.0
    return iou, d.mean() if d.size else 0, d.max() if d.size else 0, psnr

def main():
    args = sys.argv[1:]
    size, sheet, diff, as_json = 1024, None, None, False
    if '--size' in args:
        i = args.index('--size'); size = int(args[i + 1]); del args[i:i + 2]
    if '--sheet' in args:
        i = args.index('--sheet'); sheet = args[i + 1]; del args[i:i + 2]
    if '--diff' in args:
        i = args.index('--diff'); diff = args[i + 1]; del args[i:i + 2]
    views = VIEWS
    if '--views' in args:
        i = args.index('--views'); keep = args[i + 1].split(','); del args[i:i + 2]
        views = [v for v in VIEWS if v[0] in keep or v[0] == 'front']
    if '--json' in args:
        args.remove('--json'); as_json = True
    built_path, scan_path, scan_tex = args
    P, UV, F = rg.load_glb(scan_path)
    P = P.astype(np.float64)
    tex = np.asarray(Image.open(scan_tex).convert('RGB'))
    Pb, UVb, Fb = rg.load_glb(built_path)
    Pb = Pb.astype(np.float64)
    texb = np.asarray(Image.open(io.BytesIO(rg.glb_image(built_path))).convert('RGB'))
    # the built mesh on the scan's box: one scale (the heights), the boxes' middles together
    k = (P[:, 1].max() - P[:, 1].min()) / (Pb[:, 1].max() - Pb[:, 1].min())
    Pb = (Pb - (Pb.max(0) + Pb.min(0)) / 2) * k + (P.max(0) + P.min(0)) / 2

    reach = max(1, size // 50)
    rows = None
    results, tiles, overlays = [], [], []
    for name, axis, deg in views:
        R = rg.rot(axis, deg)
        frame = rg.framing(P, R, size)
        F_, Fb_ = F, Fb
        if axis == 'x':
            # from above only the head: triangles above the neck (the front view's last head row)
            neck = frame_front[1][1] + (size / 2 - rows[1]) / frame_front[0]
            F_ = F[P[F][:, :, 1].mean(1) >= neck]
            Fb_ = Fb[Pb[Fb][:, :, 1].mean(1) >= neck]
        scan = rg.render(P, UV, F_, tex, R, size, frame=frame)
        built = rg.render(Pb, UVb, Fb_, texb, R, size, frame=frame, v_down=True, bilinear=True)
        if rows is None:
            rows = head_rows(head_mask(scan))
            frame_front = frame
        view_rows = rows if axis == 'y' else (0, size - 1)
        best = max(range(-reach, reach + 1), key=lambda dx: compare(scan, shifted(built, dx), view_rows)[0])
        built = shifted(built, best)
        iou, mean, peak, psnr = compare(scan, built, view_rows)
        results.append({'view': name, 'iou': round(float(iou), 4), 'outline_mean_px': round(float(mean), 2),
                        'outline_max_px': int(peak), 'psnr_db': round(float(psnr), 2), 'shift_px': best})
        a, b = view_rows
        tiles.append(np.concatenate([scan[a:b + 1], built[a:b + 1]], 1))
        ms, mb = head_mask(scan)[a:b + 1], head_mask(built)[a:b + 1]
        over = np.full(ms.shape + (3,), 255, np.uint8)
        over[ms & mb] = (170, 170, 170)
        over[ms & ~mb] = (0, 60, 255)
        over[mb & ~ms] = (230, 0, 0)
        overlays.append(over)
    if as_json:
        print(json.dumps(results))
    else:
        for r in results:
            print('%-6s iou %.4f  outline mean %5.2f max %3d  psnr %5.2f  (shift %d)'
                  % (r['view'], r['iou'], r['outline_mean_px'], r['outline_max_px'], r['psnr_db'], r['shift_px']))
    if sheet:
        # scan left, built right, one view per row, at half size
        w = max(t.shape[1] for t in tiles)
        rows_img = [np.pad(t, ((0, 0), (0, w - t.shape[1]), (0, 0)), constant_values=255) for t in tiles]
        im = Image.fromarray(np.concatenate(rows_img, 0))
        im.resize((im.width // 2, im.height // 2), Image.BILINEAR).save(sheet)
    if diff:
        h = max(o.shape[0] for o in overlays)
        cols = [np.pad(o, ((0, h - o.shape[0]), (0, 8), (0, 0)), constant_values=255) for o in overlays]
        im = Image.fromarray(np.concatenate(cols, 1))
        im.resize((im.width // 2, im.height // 2), Image.NEAREST).save(diff)

if __name__ == '__main__':
    main()
