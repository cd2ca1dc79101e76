// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts CKXDib pixels on Qt's drawing surfaces: wraps the pixel memory as a
// QImage without copying, draws parts of it (rows are bottom-up in memory,
// so drawing flips them), and turns alpha regions into QRegions.

#include <QImage>
#include <QRegion>

class CAlphaRegion;
class CKXDib;
class QPainter;

class CDibPainter {
public:
    // The pixels as they lie in memory: row 0 of the QImage is the bottom
    // row of the picture. 32-bit images wrap as straight-alpha ARGB32 when
    // withAlpha, else as RGB32; 24-bit as BGR888, 16-bit as RGB555 (RGB16
    // with 5-6-5 colour masks). Valid while the image keeps its pixels; null
    // for an empty image.
    static QImage Wrap(CKXDib& image, bool withAlpha = false);
    static QImage Wrap(const CKXDib& image, bool withAlpha = false);
    // An upright copy (row 0 = top row).
    static QImage ToQImage(const CKXDib& image, bool withAlpha = true);
    // The other way: any QImage as a 32-bit bottom-up image with straight
    // alpha (opaque where the picture has none). False, and the image as it
    // was, for a null picture or when memory runs out.
    static bool FromQImage(const QImage& picture, CKXDib& image);

    // Draws the w x h part at (sx, sy) (top-down) unscaled at (x, y),
    // opaquely. Nothing happens for an empty image.
    static void Draw(QPainter& painter, const CKXDib& image, int x, int y, int w, int h, int sx, int sy);
    // Draws the image from (sx, sy) to its right and bottom edges scaled
    // into the w x h rectangle at (x, y).
    static void StretchDraw(QPainter& painter, const CKXDib& image, int x, int y, int w, int h, int sx,
                            int sy);

    // Draws the part of the image that covers the logical rectangle rect
    // (painter coordinates), the image's top-left corner lying at origin and
    // each of its pixels covering 1 / scale logical pixels (the image's
    // scale): on a device of that pixel ratio, pixel for pixel.
    static void DrawScaled(QPainter& painter, const CKXDib& image, QPoint origin, const QRect& rect);

    static QRegion ToQRegion(const CAlphaRegion& region);
};
