// SPDX-License-Identifier: GPL-3.0-or-later
// The twenty shape effects on a real head (the sample's, built from the
// bundled head scan: credit in tests/data/SOURCES.md) at 0, 50 and 100 %:
// the surface stays one whole surface. An effect that draws the rings in
// too far pinches the head to a point and passes the rings through its axis
// (the crown of a squeezed head comes out as a teardrop floating over a
// pinch, a stretched one as a spike turned inside out); a cut across the
// surface stretches the triangles that bridge it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/C3DObject.h"
#include "project/CFaceProject.h"

namespace {

const std::string kSample = VT_BINARY_DIR "/samples/sample.vtp";

// The longest an edge may grow against its rest length. The nose effect
// draws the tip of the nose out about thirteen times its edges (the nose's
// grid is finer than the shell's rings); a shard torn off the surface (or a
// cut bridged) is longer.
constexpr double kLongestStretch = 16;
// The narrowest a ring may become, against its rest radius.
constexpr double kNarrowestRing = 0.1;

struct Shape {
    int crossed = 0;     // vertices moved through the head's axis
    double narrowest = 1;  // smallest radius over its rest radius
    double stretch = 0;    // largest edge length over its rest length
    bool finite = true;
};

double Distance(const Vektor_3& a, const Vektor_3& b)
{
    return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) + double(a.z - b.z) * (a.z - b.z));
}

Shape Measure(C3DObject& object)
{
    Shape shape;
    const auto& base = object.BasePositions();
    const auto& model = object.ModelVertices();
    // Rings of a real size only: the crown's and the neck's middle come to
    // a point of their own.
    const double least = 0.1 * (object.Bounds()[1] - object.Bounds()[0]) * 0.5;
    for (size_t i = 0; i < base.GetSize(); ++i) {
        const Vektor_3& rest = base[i];
        const Vektor_3& moved = model[i].position;
        if (!std::isfinite(moved.x) || !std::isfinite(moved.y) || !std::isfinite(moved.z)) {
            shape.finite = false;
            continue;
        }
        const double radius = std::hypot(rest.x, rest.z);
        if (radius < least)
            continue;
        if (double(rest.x) * moved.x + double(rest.z) * moved.z < 0)
            ++shape.crossed;
        shape.narrowest = std::min(shape.narrowest, std::hypot(moved.x, moved.z) / radius);
    }
    const auto& triangles = object.TriangleIndices();
    for (size_t t = 0; t < triangles.GetSize(); ++t) {
        const int corner[3] = { triangles[t].a, triangles[t].b, triangles[t].c };
        for (int c = 0; c < 3; ++c) {
            const size_t p = size_t(corner[c]), q = size_t(corner[(c + 1) % 3]);
            const double r = Distance(base[p], base[q]);
            if (r > 1e-3)
                shape.stretch = std::max(shape.stretch, Distance(model[p].position, model[q].position) / r);
        }
    }
    return shape;
}

} // namespace

TEST(Effects, KeepTheHeadOneWholeSurfaceAtEveryAmount)
{
    CFaceProject project;
    ASSERT_TRUE(project.Load(kSample));
    C3DObject* head = project.GetObject();
    ASSERT_TRUE(head && head->TriangleIndices().GetSize() > 1000);
    for (int type = 0; type < C3DObject::kEffectCount; ++type) {
        for (int amount : { 0, 50, 100 }) {
            SCOPED_TRACE(::testing::Message() << "effect " << type << " at " << amount << " %");
            head->ResetMorph();
            head->ComputeEffect(type);
            head->ApplyEffectAmount(amount);
            const Shape shape = Measure(*head);
            EXPECT_TRUE(shape.finite);
            EXPECT_EQ(shape.crossed, 0);
            EXPECT_GT(shape.narrowest, kNarrowestRing);
            EXPECT_LT(shape.stretch, kLongestStretch);
        }
    }
}

// A head built from photos twice the size is twice as many units tall; the
// effects shape it as they shape the smaller one.
TEST(Effects, ShapeAHeadTheSameWhateverItsUnits)
{
    CFaceProject small, large;
    ASSERT_TRUE(small.Load(kSample));
    ASSERT_TRUE(large.Load(kSample));
    C3DObject& a = *small.GetObject();
    C3DObject& b = *large.GetObject();
    for (Vektor_3& p : b.EditBasePositions())
        p = { 2 * p.x, 2 * p.y, 2 * p.z };
    b.ComputeBounds();
    for (int type = 0; type < C3DObject::kEffectCount; ++type) {
        if (type == 3)
            continue;  // the nose effect works in the head's own units
        SCOPED_TRACE(type);
        CAlignedArray<Vektor_3> da, db;
        ASSERT_TRUE(a.EffectDeltas(type, da));
        ASSERT_TRUE(b.EffectDeltas(type, db));
        ASSERT_EQ(da.GetSize(), db.GetSize());
        double worst = 0;
        for (size_t i = 0; i < da.GetSize(); ++i)
            worst = std::max({ worst, double(std::fabs(2 * da[i].x - db[i].x)), double(std::fabs(2 * da[i].y - db[i].y)),
                               double(std::fabs(2 * da[i].z - db[i].z)) });
        EXPECT_LT(worst, 1e-2);
    }
}
