// SPDX-License-Identifier: GPL-3.0-or-later
// The mesh: vertex sharing, bounds and centring, the twenty shape effects and
// how their amounts stack, normals, and one rendered frame.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "model/C3DObject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "render/C3DPipeline.h"

namespace {

// Four base positions with a box of x -20..60, y -40..20, z -1..50. The
// last two lie in the middle height band that effect 3 shapes.
const Vektor_3 kPoints[4] = { { 10, 20, 30 }, { -20, -40, 50 }, { 8, -5, 4 }, { 60, 0, -1 } };

void AddPoints(C3DObject& o)
{
    for (const Vektor_3& p : kPoints)
        o.AddVertex(p.x, p.y, p.z, 0, 0);
    o.ComputeBounds();
}

// The search the index replaces: last to first, first match wins.
int64_t LinearFind(const std::vector<Vektor_3>& base, const Vektor_3& p)
{
    for (int64_t i = int64_t(base.size()) - 1; i >= 0; --i) {
        const Vektor_3& c = base[size_t(i)];
        auto near = [](double v, double c) { return v - 1e-11 <= c && c <= v + 1e-11; };
        if (near(p.x, c.x) && near(p.y, c.y) && near(p.z, c.z))
            return i;
    }
    return -1;
}

} // namespace

TEST(C3DObject, ConstructedEmptyWithItsDefaults)
{
    C3DObject o;
    EXPECT_EQ(o.Name(), "Unknown");
    EXPECT_EQ(o.Flag(), 1u);
    EXPECT_EQ(o.Kind(), 0u);
    EXPECT_TRUE(o.IsLighting());
    EXPECT_EQ(o.ModelVertices().GetGrowBy(), 9);
    EXPECT_EQ(o.ScreenVertices().GetGrowBy(), 9);
    EXPECT_EQ(o.EffectAmount(), 0);
}

TEST(C3DObject, AddVertexSharesCornersAndKeepsFirstTexture)
{
    C3DObject o;
    EXPECT_EQ(o.AddVertex(1, 2, 3, 0.25f, 0.5f), 0u);
    EXPECT_EQ(o.AddVertex(4, 5, 6, 0, 0), 1u);
    EXPECT_EQ(o.AddVertex(1, 2, 3, 0.75f, 0.75f), 0u);
    EXPECT_EQ(o.ScreenVertices()[0].u, 0.25f);
    EXPECT_EQ(o.ScreenVertices()[0].v, 0.5f);
    // Within 1e-11 near zero counts as the same place; the next float above
    // 1 does not.
    EXPECT_EQ(o.AddVertex(4e-12f, 0, 0, 0, 0), 2u);
    EXPECT_EQ(o.AddVertex(-5e-12f, 0, -0.0f, 0, 0), 2u);
    EXPECT_EQ(o.AddVertex(std::nextafter(1.0f, 2.0f), 2, 3, 0, 0), 3u);
    EXPECT_EQ(o.BasePositions().GetSize(), 4u);
    EXPECT_EQ(o.ModelVertices().GetSize(), 4u);
    EXPECT_EQ(o.WorldVertices().GetSize(), 4u);

    const float a[5] = { 1, 2, 3, 0, 0 }, b[5] = { 4, 5, 6, 0, 0 }, c[5] = { 7, 8, 9, 0.1f, 0.2f };
    EXPECT_TRUE(o.AddTriangle(a, b, c));
    ASSERT_EQ(o.TriangleIndices().GetSize(), 1u);
    EXPECT_EQ(o.TriangleIndices()[0].a, 0);
    EXPECT_EQ(o.TriangleIndices()[0].b, 1);
    EXPECT_EQ(o.TriangleIndices()[0].c, 4);
    EXPECT_EQ(o.Triangles()[0].index, 0);
}

// The hashed search must answer exactly like the last-to-first scan, also
// for tiny coordinates where several floats lie within the tolerance and a
// match sits in the neighbouring cell.
TEST(C3DObject, AddVertexAgreesWithLinearSearch)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 5);
    const float values[6] = { 0.0f, 3e-12f, -8e-12f, 9.99e-12f, 1.5f, -1.5f };
    C3DObject o;
    std::vector<Vektor_3> base;
    for (int i = 0; i < 3000; ++i) {
        Vektor_3 p { values[pick(rng)], values[pick(rng)], values[pick(rng)] };
        if (i % 3 == 0)
            p.x += float(i);  // plenty of distinct vertices as well
        int64_t expected = LinearFind(base, p);
        if (expected < 0) {
            expected = int64_t(base.size());
            base.push_back(p);
        }
        SCOPED_TRACE(i);
        ASSERT_EQ(int64_t(o.AddVertex(p.x, p.y, p.z, 0, 0)), expected);
    }
}

TEST(C3DObject, TriangleBeyondSixteenBitIndicesIsRefused)
{
    C3DObject o;
    for (int i = 0; i < 65536; ++i)
        o.AddVertex(float(i), 0, 0, 0, 0);
    const float a[5] = { 0, 0, 0, 0, 0 }, b[5] = { 1, 0, 0, 0, 0 }, c[5] = { -1, 1, 1, 0, 0 };
    EXPECT_FALSE(o.AddTriangle(a, b, c));
    EXPECT_EQ(o.TriangleIndices().GetSize(), 0u);
    EXPECT_EQ(o.Triangles().GetSize(), 0u);
}

TEST(C3DObject, BoundsAlwaysHoldTheOriginAndCenterRunsOnce)
{
    C3DObject o;
    o.AddVertex(2, 4, 6, 0, 0);
    o.AddVertex(4, 8, 10, 0, 0);
    o.ComputeBounds();
    const float expected[6] = { 0, 4, 0, 8, 0, 10 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o.Bounds()[i], expected[i]) << i;

    o.Center();  // centre (2, 4, 5)
    EXPECT_TRUE(o.IsCentred());
    EXPECT_EQ(o.BasePositions()[0].x, 0);
    EXPECT_EQ(o.BasePositions()[1].z, 5);
    EXPECT_EQ(o.ModelVertices()[1].position.y, 4);
    EXPECT_EQ(o.Bounds()[2], -0.0f);
    // Centring also prepared effect 0, one delta per vertex.
    EXPECT_EQ(o.MorphDeltas().GetSize(), 2u);

    o.AddVertex(100, 100, 100, 0, 0);
    o.Center();
    EXPECT_EQ(o.BasePositions()[2].x, 100);
    // Vertex sharing works on the moved positions.
    EXPECT_EQ(o.AddVertex(2, 4, 5, 0, 0), 1u);
}

TEST(C3DObject, EveryEffectGivesItsDeltas)
{
    struct Case {
        int type;
        float delta[4][3];
    };
    const Case cases[] = {
        { 0, { { 0, 0, 0 }, { 0, 0, -5 }, { 0, 0, 0 }, { -15, 0, 0 } } },
        { 1, { { -1, 0, -3 }, { -8, 0, 20 }, { 0.4, 0, 0.2 }, { 0, 0, 0 } } },
        { 2, { { -0.5, 0, -1.5 }, { 4, 0, -10 }, { -0.2, 0, -0.1 }, { 0, 0, 0 } } },
        { 3, { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 8.66025, 75 }, { 0, 7.07107, 50 } } },
        { 4, { { 2, 0, 6 }, { 4, 0, -10 }, { -0.2, 0, -0.1 }, { 0, 0, 0 } } },
        { 5, { { 3, 0, 9 }, { 6, 0, -15 }, { -3.2, 0, -1.6 }, { -18, 0, 0.3 } } },
        { 6, { { 1.35076, 0, 4.05227 }, { 2.08073, 0, -5.20184 }, { 1.93782, 0, 0.968912 }, { 15, 0, -0.25 } } },
        { 7, { { -1.35076, 0, -4.05227 }, { -2.08073, 0, 5.20184 }, { -1.93782, 0, -0.968912 }, { -15, 0, 0.25 } } },
        { 8, { { 0, 0.999583, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } } },
        { 9, { { -4.95, 0, -14.85 }, { 9.9, 0, -24.75 }, { -2.64, 0, -1.32 }, { -29.7, 0, 0.495 } } },
        { 10, { { -5, 0, 15 }, { 10, 0, 25 }, { -4, 0, 2 }, { -30, 0, -0.5 } } },
        { 11, { { 9.88771, 0, 29.6631 }, { -19.1067, 0, 47.7668 }, { 7.99438, 0, 3.99719 }, { 60, 0, -1 } } },
        { 12, { { -1.875, 0, -5.625 }, { -7.5, 0, 18.75 }, { 4, 0, 2 }, { 22.5, 0, -0.375 } } },
        { 13, { { 3.75, 0, 11.25 }, { -7.5, 0, 18.75 }, { 2, 0, 1 }, { 22.5, 0, -0.375 } } },
        { 14, { { 0, 0.966548, 0 }, { 0, -26.4, 0 }, { 0, -0.680154, 0 }, { 0, 0, 0 } } },
        { 15, { { -2, 10, -6 }, { -2, -20, 5 }, { -0.6, -2.5, -0.3 }, { -6, 0, 0.1 } } },
        { 16, { { 0.5, 0, 1.5 }, { 5, 0, -12.5 }, { -0.6, 0, -0.3 }, { -3, 0, 0.05 } } },
        { 17, { { 0, 19.6136, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } } },
        { 18, { { 0, -1.9331, 0 }, { 0, 26.4, 0 }, { 0, 0.680154, 0 }, { 0, 0, 0 } } },
        { 19, { { 0, 0, 0 }, { 0, 0, 20 }, { 0, 0, 0.2 }, { 0, 0, 0 } } },
    };
    C3DObject o;
    AddPoints(o);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        o.ComputeEffect(c.type);
        ASSERT_EQ(o.MorphDeltas().GetSize(), 4u);
        for (int i = 0; i < 4; ++i) {
            const Vektor_3& d = o.MorphDeltas()[size_t(i)];
            EXPECT_NEAR(d.x, c.delta[i][0], 1e-4) << "vertex " << i;
            EXPECT_NEAR(d.y, c.delta[i][1], 1e-4) << "vertex " << i;
            EXPECT_NEAR(d.z, c.delta[i][2], 1e-4) << "vertex " << i;
        }
    }
}

// A mesh flat in y has no height for the wave effects to divide by; they
// leave it alone instead of filling it with NaN.
TEST(C3DObject, WaveEffectsOnAFlatMeshStayFinite)
{
    C3DObject o;
    o.AddVertex(10, 0, 5, 0, 0);
    o.AddVertex(0, 0, 0, 0, 0);
    o.ComputeBounds();
    for (int type : { 5, 9, 12, 13 }) {
        SCOPED_TRACE(type);
        o.ComputeEffect(type);
        for (const Vektor_3& d : o.MorphDeltas()) {
            EXPECT_EQ(d.x, 0);
            EXPECT_EQ(d.z, 0);
        }
    }
    C3DObject single;
    single.AddVertex(0, 5, 0, 0, 0);
    single.ComputeBounds();
    for (int type : { 14, 17, 18 }) {
        SCOPED_TRACE(type);
        single.ComputeEffect(type);
        EXPECT_TRUE(std::isfinite(single.MorphDeltas()[0].y));
    }
}

TEST(C3DObject, EffectAmountsStackAndUnknownTypesKeepTheDeltas)
{
    C3DObject o;
    AddPoints(o);
    o.ComputeEffect(10);          // (-0.5x, 0, 0.5z): vertex 0 gets (-5, 0, 15)
    o.ApplyEffectAmount(30);
    EXPECT_TRUE(o.IsModified());
    o.ApplyEffectAmount(70);      // adds 40 %
    EXPECT_NEAR(o.ModelVertices()[0].position.x, 10 - 3.5, 1e-5);
    EXPECT_NEAR(o.ModelVertices()[0].position.z, 30 + 10.5, 1e-5);

    o.ComputeEffect(25);          // not an effect: deltas stay
    o.SetModified(false);
    o.ApplyEffectAmount(0);       // back by 70 %, modified untouched
    EXPECT_NEAR(o.ModelVertices()[0].position.x, 10, 1e-5);
    EXPECT_FALSE(o.IsModified());

    // Switching effects does not undo what the first one moved.
    o.ApplyEffectAmount(100);
    o.ComputeEffect(19);          // vertex 1 gets (0, 0, 20)
    o.SetEffectAmountValue(0);
    o.ApplyEffectAmount(50);
    EXPECT_NEAR(o.ModelVertices()[1].position.x, -20 + 10, 1e-5);
    EXPECT_NEAR(o.ModelVertices()[1].position.z, 50 + 25 + 10, 1e-5);

    o.ResetMorph();
    EXPECT_EQ(o.EffectAmount(), 0);
    EXPECT_EQ(o.ModelVertices()[1].position.z, 50);
}

TEST(C3DObject, ApplyingWithFewerDeltasThanVerticesMovesOnlyThoseWithDeltas)
{
    C3DObject o;
    o.AddVertex(100, 0, 0, 0, 0);
    o.ComputeBounds();
    o.ComputeEffect(0);           // one delta: (-55, 0, 0)
    o.AddVertex(200, 0, 0, 0, 0); // no delta yet
    o.ApplyEffectAmount(100);
    EXPECT_FLOAT_EQ(o.ModelVertices()[0].position.x, 45);
    EXPECT_FLOAT_EQ(o.ModelVertices()[1].position.x, 200);
}

TEST(C3DObject, NormalsAccumulateOverRuns)
{
    // Two triangles folded along the x axis, already centred.
    C3DObject o;
    const float a[5] = { -1, 0, 0, 0, 0 }, b[5] = { 1, 0, 0, 0, 0 }, c[5] = { 0, 1, 0, 0, 0 }, d[5] = { 0, 0, 1, 0, 0 };
    o.AddTriangle(a, b, c);  // face normal +z
    o.AddTriangle(b, a, d);  // face normal +y
    o.SetCentred(true);
    o.ComputeNormals();
    const Original_Vertex& shared = o.ModelVertices()[0];
    EXPECT_EQ(shared.count, 2);
    EXPECT_NEAR(shared.normal.y, std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(shared.normal.z, std::sqrt(0.5f), 1e-3);
    const Original_Vertex& top = o.ModelVertices()[2];
    EXPECT_EQ(top.count, 1);
    EXPECT_NEAR(top.normal.z, 1, 1e-3);
    EXPECT_NEAR(o.Triangles()[1].normal.y, 1, 1e-3);

    // The second run adds on top of the first: counts double, directions
    // stay (both contributions point the same way here).
    o.ComputeNormals();
    EXPECT_EQ(o.ModelVertices()[0].count, 4);
    EXPECT_NEAR(o.ModelVertices()[0].normal.y, std::sqrt(0.5f), 2e-3);

    // A vertex that already had a normal leans towards it.
    o.ModelVertices()[2].normal = { 1, 0, 0 };
    o.ModelVertices()[2].count = 0;
    o.ComputeNormals();
    EXPECT_GT(o.ModelVertices()[2].normal.x, 0.5f);
    EXPECT_GT(o.ModelVertices()[2].normal.z, 0.5f);
}

// A folded pair of triangles, centred; its vertex normals and counts.
static void MakeFold(C3DObject& o)
{
    const float a[5] = { -1, 0, 0, 0, 0 }, b[5] = { 1, 0, 0, 0, 0 }, c[5] = { 0, 1, 0, 0, 0 }, d[5] = { 0, 0, 1, 0, 0 };
    o.AddTriangle(a, b, c);
    o.AddTriangle(b, a, d);
    o.SetCentred(true);
}

static std::vector<int> Counts(const C3DObject& o)
{
    std::vector<int> counts;
    for (const Original_Vertex& v : o.ModelVertices())
        counts.push_back(int(v.count));
    return counts;
}

TEST(C3DObject, PreparedNormalsStandForTheNextComputeOnceUnlessTheMeshChanged)
{
    C3DObject once, prepared;
    MakeFold(once);
    MakeFold(prepared);
    once.ComputeNormals();
    prepared.PrepareNormals();
    prepared.ComputeNormalsUnlessPrepared();
    EXPECT_EQ(Counts(prepared), Counts(once)) << "worked out once, not twice";
    for (size_t i = 0; i < once.ModelVertices().GetSize(); ++i) {
        EXPECT_EQ(prepared.ModelVertices()[i].normal.x, once.ModelVertices()[i].normal.x);
        EXPECT_EQ(prepared.ModelVertices()[i].normal.y, once.ModelVertices()[i].normal.y);
        EXPECT_EQ(prepared.ModelVertices()[i].normal.z, once.ModelVertices()[i].normal.z);
    }
    // The next show works them out again, as without preparing.
    once.ComputeNormals();
    prepared.ComputeNormalsUnlessPrepared();
    EXPECT_EQ(Counts(prepared), Counts(once));

    // Anything that may move the mesh between preparing and showing makes
    // the show work them out.
    const std::pair<const char*, void (*)(C3DObject&)> changes[] = {
        { "vertex added", [](C3DObject& o) { o.AddVertex(5, 5, 5, 0, 0); } },
        { "effect applied", [](C3DObject& o) { o.ApplyEffectAmount(10); } },
        { "morph reset", [](C3DObject& o) { o.ResetMorph(); } },
        { "base edited", [](C3DObject& o) { o.EditBasePositions(); } },
        { "vertices written", [](C3DObject& o) { o.ModelVertices(); } },
        { "triangles written", [](C3DObject& o) { o.Triangles(); } },
        { "corners written", [](C3DObject& o) { o.TriangleIndices(); } },
        { "face normals", [](C3DObject& o) { o.ComputeFaceNormals(); } },
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        C3DObject o;
        MakeFold(o);
        o.PrepareNormals();
        const std::vector<int> after = Counts(o);
        change(o);
        o.ComputeNormalsUnlessPrepared();
        EXPECT_GT(o.ModelVertices()[0].count, after[0]);
    }
    C3DObject cleared;
    MakeFold(cleared);
    cleared.PrepareNormals();
    cleared.Clear();
    MakeFold(cleared);
    cleared.ComputeNormalsUnlessPrepared();
    EXPECT_EQ(cleared.ModelVertices()[0].count, 2) << "worked out for the new mesh";
}

TEST(C3DObject, SeamCornersShareTheirNormalAndCreasesKeepTheirs)
{
    // Two triangles meeting along the z axis at 20 degrees, each with its
    // own copies of the corners on that edge, a hair apart (a texture seam,
    // as a ring closed at 0 and at a full turn leaves it); and a third
    // standing square to them on a third copy of the first corner.
    const float c = std::cos(0.17453293f) * 100, s = std::sin(0.17453293f) * 100;
    C3DObject o;
    const float a[5] = { 0, 0, 0, 0, 0 }, b[5] = { 0, 0, 100, 0, 0 }, left[5] = { -c, -s, 50, 0, 0 };
    const float a2[5] = { 1e-5f, 0, 0, 1, 0 }, b2[5] = { 1e-5f, 0, 100, 1, 0 }, right[5] = { c, -s, 50, 1, 0 };
    const float a3[5] = { -1e-5f, 0, 0, 0, 1 }, p[5] = { -50, -100, 0, 0, 1 }, q[5] = { 50, -100, 0, 0, 1 };
    o.AddTriangle(a, b, left);
    o.AddTriangle(b2, a2, right);
    o.AddTriangle(a3, q, p);
    o.SetCentred(true);
    o.ComputeNormals();
    ASSERT_EQ(o.ModelVertices().GetSize(), 9u);
    const auto& v = o.ModelVertices();
    for (size_t i : { size_t(0), size_t(1) }) {
        SCOPED_TRACE(i);
        const Vektor_3& n = v[i].normal;
        const Vektor_3& m = v[i + 3].normal;   // its copy across the seam
        EXPECT_NEAR(n.x, m.x, 1e-5);
        EXPECT_NEAR(n.y, m.y, 1e-5);
        EXPECT_NEAR(n.z, m.z, 1e-5);
        EXPECT_NEAR(n.x, 0, 1e-4);
        EXPECT_NEAR(std::fabs(n.y), 1, 1e-4);
    }
    // The two triangles meet gently, so the far corners take their smoothed
    // normal too; the crease's corner keeps its own triangle's.
    for (size_t i : { size_t(2), size_t(5) }) {
        EXPECT_NEAR(v[i].normal.x, 0, 1e-4);
        EXPECT_NEAR(std::fabs(v[i].normal.y), 1, 1e-3);
    }
    EXPECT_NEAR(std::fabs(v[6].normal.z), 1, 1e-4);
}

TEST(C3DObject, ClearKeepsDeltasAndName)
{
    C3DObject o;
    AddPoints(o);
    o.ComputeEffect(1);
    o.SetName("Head");
    o.ApplyEffectAmount(40);
    o.AddChild(std::make_unique<C3DObject>());
    o.Clear();
    EXPECT_EQ(o.BasePositions().GetSize(), 0u);
    EXPECT_EQ(o.ModelVertices().GetCapacity(), 0u);
    EXPECT_EQ(o.MorphDeltas().GetSize(), 4u);
    EXPECT_EQ(o.ChildCount(), 0u);
    EXPECT_EQ(o.EffectAmount(), 0);
    EXPECT_FALSE(o.IsModified());
    EXPECT_EQ(o.Name(), "Head");
    EXPECT_EQ(o.AddVertex(10, 20, 30, 0, 0), 0u);
}

TEST(C3DObject, RenderProjectsLightsAndDrawsChildren)
{
    C3DObject o;
    const float a[5] = { -100, 0, 0, 0, 0 }, b[5] = { 100, 0, 0, 0, 0 }, c[5] = { 0, 100, 0, 0, 0 };
    o.AddTriangle(a, b, c);
    o.SetCentred(true);
    o.ComputeNormals();
    auto child = std::make_unique<C3DObject>();
    child->AddVertex(0, 0, 0, 0, 0);
    o.AddChild(std::move(child));
    C3DCamera camera;
    C3DLights lights;  // empty: white
    C3DPipeline::Run(o, camera, lights);
    for (const Screen_Vertex& s : o.ScreenVertices()) {
        EXPECT_EQ(s.color[0], 255);
        EXPECT_GT(s.rhw, 0);
    }
    // The origin lands in the screen centre, in front of the camera.
    EXPECT_EQ(o.Child(0).ScreenVertices()[0].x, 0);
    EXPECT_EQ(o.Child(0).ScreenVertices()[0].y, 0);
    EXPECT_GT(o.Child(0).ScreenVertices()[0].rhw, 0);
}
