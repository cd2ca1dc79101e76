// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/photos/CPhotoFit.h"

#include "face/CFaceBitmapProcessor.h"
#include "image/CKXDib.h"

bool CPhotoFit::Target(int w, int h, int& tw, int& th)
{
    tw = w;
    th = h;
    if (w <= 0 || h <= 0)
        return false;
    // Only a photo wider than 800 or taller than 600 is reduced, and the side ratio is kept. For
    // example, 500 x 1000 becomes 300 x 600.
    if (w <= 800 && h > 600) {
        tw = 600 * w / h;
        th = 600;
        // For example, 300 x 1200 first gives 150 x 600, so it becomes 256 x 1024 instead. 200 x
        // 2000 would need a height of 2560, more than it has, so it keeps its size.
        if (tw < 256) {
            // Too narrow: 256 wide instead, when the photo is that tall.
            const int wideHeight = int(256ll * h / w);
            if (h < wideHeight) {
                tw = w;
                th = h;
                return false;
            }
            tw = 256;
            th = wideHeight;
        }
        return true;
    }
    if (w > 800) {
        tw = 800;
        th = int(800ll * h / w);
        // For example, 2000 x 400 first gives 800 x 160, so it becomes 1280 x 256 instead.
        if (th < 256) {
            const int tallWidth = int(256ll * w / h);
            if (w < tallWidth) {
                tw = w;
                th = h;
                return false;
            }
            tw = tallWidth;
            th = 256;
        }
        return true;
    }
    return false;
}

bool CPhotoFit::Apply(CKXDib& photo)
{
    int tw = 0, th = 0;
    const int w = photo.GetWidth(), h = photo.GetHeight();
    // The sum test leaves near misses alone. 801 x 600 targets 800 x 599, a difference of 2, and
    // keeps its size. 802 x 600 targets 800 x 598, a difference of 4, and is resampled.
    if (!Target(w, h, tw, th) || (w + h) - (tw + th) <= 3)
        return false;
    return CFaceBitmapProcessor().Resample(photo, tw, th) != 0;
}
