// SPDX-License-Identifier: GPL-3.0-or-later
// The two curves of face construction: the Overhauser (Catmull-Rom) spline
// and the closed chain of quadratic Bezier segments, against hand-worked
// values, with their ranges.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "face/COverhauserSpline.h"
#include "face/CPolyQuadBezierCurve.h"

namespace {

CVertex P(float x, float y, float z = 0)
{
    return CVertex(x, y, z, 0, 0, 0, 0, 0, 0);
}

} // namespace

TEST(Curve, OverhauserValues)
{
    // Four points, three segments: s = 3t.
    CVertex points[4] = { P(0, 0), P(1, 0), P(2, 1), P(3, 1) };
    points[1].sideY = 7;
    points[3].u = 0.5f;
    const COverhauserSpline spline(points, 4);
    const struct {
        double t;
        float x, y;
    } cases[] = {
        // Middle segment at f = 0.5: x = 1 + 0.5 (2 * 0.5) = 1.5,
        // y = 0.5 (0.5 + 3 * 0.25 - 2 * 0.125) = 0.5.
        { 0.5, 1.5f, 0.5f },
        // First segment, f = 0.5, the first point doubled as p0:
        // x = 0.5 (0.5 + 2 * 0.25 - 0.125), y = 0.5 (-0.25 + 0.125).
        { 0.5 / 3, 0.4375f, -0.0625f },
        { 0.0, 0, 0 },
        { 1.0 / 3 + 0.001, 1, 0 }, // f < 0.01: the control point itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const CVertex v = spline.Evaluate(c.t);
        EXPECT_NEAR(v.x, c.x, 1e-5);
        EXPECT_NEAR(v.y, c.y, 1e-5);
    }
    EXPECT_EQ(spline.Evaluate(0.3335).sideY, 7) << "a control point is returned whole";
    EXPECT_EQ(spline.Evaluate(0.5).sideY, 0) << "only x, y, z are interpolated";
    const CVertex last = spline.Evaluate(1.0);
    EXPECT_EQ(last.x, 3);
    EXPECT_EQ(last.u, 0.5f);
    EXPECT_EQ(spline.Evaluate(1.99).x, 3);
}

TEST(Curve, OverhauserRange)
{
    const CVertex points[2] = { P(0, 0), P(4, 2, 1) };
    COverhauserSpline spline(points, 2);
    EXPECT_NEAR(spline.Evaluate(0.5).z, 0.5, 1e-6);
    for (double t : { -0.001, 2.0, 5.0, std::numeric_limits<double>::quiet_NaN() }) {
        SCOPED_TRACE(t);
        EXPECT_THROW(spline.Evaluate(t), std::out_of_range);
    }
    spline.SetControlPoints(points, 1);
    EXPECT_EQ(spline.Evaluate(0.5).x, 0) << "one point is the whole curve";
    spline.SetControlPoints(nullptr, 3);
    EXPECT_THROW(spline.Evaluate(0.5), std::out_of_range);
}

TEST(Curve, QuadBezierChainIsClosed)
{
    // On-curve points 0 and 2, controls 1 and 3: a lens from (0, 0) to
    // (2, 0) and back.
    const CVertex points[4] = { P(0, 0), P(1, 1, 2), P(2, 0), P(1, -1) };
    const CPolyQuadBezierCurve curve(points, 4);
    EXPECT_EQ(curve.GetSegments(), 2);
    const struct {
        double t;
        float x, y, z;
    } cases[] = {
        { 0.0, 0, 0, 0 },   { 0.5, 1, 0.5f, 1 },    { 1.0, 2, 0, 0 },
        { 1.5, 1, -0.5f, 0 }, { 2.0, 0, 0, 0 },     // back at point 0
        { 0.25, 0.5f, 0.375f, 0.75f },              // 0.5625 P0 + 0.375 C + 0.0625 P2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const CVertex v = curve.Evaluate(c.t);
        EXPECT_NEAR(v.x, c.x, 1e-6);
        EXPECT_NEAR(v.y, c.y, 1e-6);
        EXPECT_NEAR(v.z, c.z, 1e-6);
    }
    for (double t : { -0.01, 2.01, std::numeric_limits<double>::infinity() }) {
        SCOPED_TRACE(t);
        EXPECT_THROW(curve.Evaluate(t), std::out_of_range);
    }
}

TEST(Curve, QuadBezierOddCountStaysInsideItsPoints)
{
    // Five points make two segments over points 0-2 and 2-4; t = 2 is point 4.
    const CVertex points[5] = { P(0, 0), P(1, 1), P(2, 0), P(3, 1), P(4, 0) };
    const CPolyQuadBezierCurve curve(points, 5);
    EXPECT_NEAR(curve.Evaluate(1.5).x, 3, 1e-6);
    EXPECT_EQ(curve.Evaluate(2.0).x, 4);
    EXPECT_THROW(curve.Evaluate(2.5), std::out_of_range);
    EXPECT_THROW(CPolyQuadBezierCurve().Evaluate(0), std::out_of_range);
}
