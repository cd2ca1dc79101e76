// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What drawing a hint needs from a device context: a pen, a brush, the
// background mode for the gaps of dotted lines, lines, ellipses and chains
// of cubic Bezier segments, with the state saved and restored around a
// drawing. Positions are integer view pixels (y down); colours are
// 0xAABBGGRR values of which the low 24 bits count. The Qt adapter lives in
// face/qt/, so the hints' geometry stays usable without a window system.

#include <cstdint>
#include <vector>

struct CHintPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CHintPoint&) const = default;
};

class CHintCanvas {
public:
    enum class PenStyle { Null, Solid, Dotted };

    virtual ~CHintCanvas() = default;

    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void SetPen(PenStyle style, int width, uint32_t color) = 0;
    // A solid brush; SetNullBrush leaves shapes unfilled.
    virtual void SetSolidBrush(uint32_t color) = 0;
    virtual void SetNullBrush() = 0;
    // The gaps of dotted lines show what is underneath.
    virtual void SetTransparentBackground() = 0;
    virtual void Line(int x0, int y0, int x1, int y1) = 0;
    // The ellipse inscribed in the box from (left, top) to (right, bottom).
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Start point, then three points (two controls, an end) per segment.
    virtual void PolyBezier(const std::vector<CHintPoint>& points) = 0;
};
