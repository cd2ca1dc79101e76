// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Catmull-Rom (Overhauser) spline through n control points, evaluated
// over t in [0, 2): t spreads over the n - 1 segments as s = t (n - 1), and
// t > 0.99 gives the last point. The face builder shapes the nose with it.

#include <vector>

#include "model/CVertex.h"

class COverhauserSpline {
public:
    COverhauserSpline() = default;
    COverhauserSpline(const CVertex* points, int count) { SetControlPoints(points, count); }

    // Copies the points; a count below 1 (or null points) leaves none.
    void SetControlPoints(const CVertex* points, int count);
    int GetCount() const { return int(m_points.size()); }
    int GetSegments() const { return m_points.empty() ? 0 : int(m_points.size()) - 1; }

    // The point at t, with x, y and z set (a control point itself when t
    // falls on one). Throws std::out_of_range outside [0, 2) or without
    // control points.
    CVertex Evaluate(double t) const;

private:
    std::vector<CVertex> m_points;
};
