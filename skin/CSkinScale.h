// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Skinned windows place, hit-test and recompose in logical pixels; their
// pictures hold device pixels (a picture's scale says how many per logical
// pixel). These helpers map between the two so that every rectangle edge
// lands on the same device column wherever it is mapped: rectangles that
// share an edge in logical pixels share it in device pixels, at 1.25 and
// 1.5 as at 2.

#include <QRect>
#include <QRegion>
#include <QSize>

class CKXDib;

class CSkinScale {
public:
    // The device column (or row) of a logical edge.
    static int ToDevice(int logical, double scale);
    static QSize ToDevice(QSize logical, double scale);
    // Edge by edge, so neighbours tile without seams or overlaps.
    static QRect ToDevice(const QRect& logical, double scale);
    // The logical rectangle that covers every device pixel of device.
    static QRect ToLogical(const QRect& device, double scale);
    // The logical size of a picture: its pixels divided by its scale.
    static QSize LogicalSize(const CKXDib& picture);
    // Draws the part of picture that lies in part (logical coordinates of
    // target) onto target, with the picture's top-left corner at origin
    // (logical). Pictures of target's scale are copied pixel for pixel;
    // others are resampled (nearest) to it. blend: per-pixel alpha, else a
    // plain copy.
    static void Draw(const CKXDib& picture, CKXDib& target, const QRect& part, QPoint origin, bool blend);
    // As Draw with the picture's own blend mode.
    static void Compose(const CKXDib& picture, CKXDib& target, const QRect& part, QPoint origin);
    // The logical pixels whose middle falls on a device pixel with alpha
    // above 0 (a window's shape).
    static QRegion LogicalAlphaRegion(const CKXDib& picture);
    // A smooth resample of picture to width x height device pixels (32-bit,
    // straight alpha); false when it cannot be made.
    static bool Resample(const CKXDib& picture, int width, int height, CKXDib& out);
};
