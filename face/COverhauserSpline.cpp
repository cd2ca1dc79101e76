// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/COverhauserSpline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

void COverhauserSpline::SetControlPoints(const CVertex* points, int count)
{
    if (points == nullptr || count < 1)
        m_points.clear();
    else
        m_points.assign(points, points + count);
}

CVertex COverhauserSpline::Evaluate(double t) const
{
    // The negated test also rejects NaN, which fails every comparison.
    if (!(t >= 0.0 && t < 2.0))
        throw std::out_of_range("Overhauser spline: t = " + std::to_string(t) + " outside [0, 2)");
    if (m_points.empty())
        throw std::out_of_range("Overhauser spline: no control points");
    const int n = int(m_points.size());
    // Values near the end snap to the last point, so that sampling at 1.0
    // ends exactly on it.
    if (t > 0.99 || n == 1)
        return m_points.back();
    // Worked example: with n 4 and t 0.5, s is 1.5, i is 1 and f is 0.5, which falls midway
    // between points 1 and 2. The clamp to n - 2 keeps i + 1 valid.
    const double s = t * (n - 1);
    const int i = std::min(int(std::floor(s)), n - 2);
    const double f = s - i;
    const CVertex& p1 = m_points[size_t(i)];
    // A t within a hundredth of a segment's start returns that control point exactly.
    if (f < 0.01)
        return p1;
    // At the first and last segments the missing neighbour repeats the end point itself.
    const CVertex& p0 = m_points[size_t(std::max(i - 1, 0))];
    const CVertex& p2 = m_points[size_t(i + 1)];
    const CVertex& p3 = m_points[size_t(std::min(i + 2, n - 1))];
    const double f2 = f * f, f3 = f2 * f;
    auto blend = [&](float a, float b, float c, float d) {
        // At f 0 this gives b and at f 1 it gives c, so the curve passes through each control
        // point.
        return float(b + 0.5 * ((c - a) * f + (2 * a - 5 * b + 4 * c - d) * f2 + (-a + 3 * b - 3 * c + d) * f3));
    };
    CVertex r;
    r.x = blend(p0.x, p1.x, p2.x, p3.x);
    r.y = blend(p0.y, p1.y, p2.y, p3.y);
    r.z = blend(p0.z, p1.z, p2.z, p3.z);
    return r;
}
