// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CPolyQuadBezierCurve.h"

#include <cmath>
#include <stdexcept>
#include <string>

void CPolyQuadBezierCurve::SetControlPoints(const CVertex* points, int count)
{
    if (points == nullptr || count < 1)
        m_points.clear();
    else
        m_points.assign(points, points + count);
}

CVertex CPolyQuadBezierCurve::Evaluate(double t) const
{
    if (m_points.empty())
        throw std::out_of_range("quadratic Bezier chain: no control points");
    const int n = int(m_points.size());
    const int segments = n / 2;
    if (!(t >= 0.0 && t <= double(segments)))
        throw std::out_of_range("quadratic Bezier chain: t = " + std::to_string(t) + " outside [0, "
                                + std::to_string(segments) + "]");
    const int i = int(std::floor(t));
    const double f = t - i;
    if (f == 0.0)
        return m_points[size_t(2 * i % n)];
    // With an odd count the last point closes nothing: the segments stay
    // within the list, and an even count wraps the last one to point 0.
    const CVertex& p0 = m_points[size_t(2 * i)];
    const CVertex& c = m_points[size_t(2 * i + 1)];
    const CVertex& p2 = m_points[size_t((2 * i + 2) % n)];
    const double a = (1 - f) * (1 - f), b = 2 * f * (1 - f), d = f * f;
    CVertex r;
    r.x = float(a * p0.x + b * c.x + d * p2.x);
    r.y = float(a * p0.y + b * c.y + d * p2.y);
    r.z = float(a * p0.z + b * c.z + d * p2.z);
    return r;
}
