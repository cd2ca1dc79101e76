// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A closed chain of quadratic Bezier segments: the even-indexed control
// points lie on the curve, each odd-indexed one pulls the segment between
// its neighbours; the last segment returns to point 0. With n points there
// are n / 2 segments and t runs over [0, n / 2]. The face builder draws the
// ear's outline with it.

#include <vector>

#include "model/CVertex.h"

class CPolyQuadBezierCurve {
public:
    CPolyQuadBezierCurve() = default;
    CPolyQuadBezierCurve(const CVertex* points, int count) { SetControlPoints(points, count); }

    // Copies the points; a count below 1 (or null points) leaves none.
    void SetControlPoints(const CVertex* points, int count);
    int GetCount() const { return int(m_points.size()); }
    int GetSegments() const { return int(m_points.size()) / 2; }

    // The point at t: the on-curve point 2i itself at whole t = i (point 0
    // at the very end), else x, y and z on segment floor(t). Throws
    // std::out_of_range outside [0, segments] or without control points.
    CVertex Evaluate(double t) const;

private:
    std::vector<CVertex> m_points;
};
