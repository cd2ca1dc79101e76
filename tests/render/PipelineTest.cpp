// SPDX-License-Identifier: GPL-3.0-or-later
// The per-frame pipeline: the three variants agree on a whole mesh, lighting
// follows its rule on hand-made vertices, and fields the pipeline does not
// own are left alone.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "model/C3DObject.h"
#include "math/AMDMath.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "math/FPUMath.h"
#include "math/KatmaiMath.h"
#include "math/SsePipeline.h"
#include "render/C3DPipeline.h"

namespace {

// A closed, lumpy ball of about 1,000 vertices, centred and with normals,
// posed with a rotated object and camera.
std::unique_ptr<C3DObject> MakeBall()
{
    auto o = std::make_unique<C3DObject>();
    // 30 rings by 35 segments give 1050 quads, each split into two triangles. The radius is 120
    // plus a lump of up to 15, and the centre is raised by 20 in y.
    const int rings = 30, segments = 35;
    auto point = [](int ring, int seg, float out[5]) {
        double t = M_PI * ring / rings, p = 2 * M_PI * seg / segments;
        double r = 120 + 15 * std::sin(3 * p) * std::sin(2 * t);
        out[0] = float(r * std::sin(t) * std::cos(p));
        out[1] = float(r * std::cos(t) + 20);
        out[2] = float(r * std::sin(t) * std::sin(p));
        // u runs over segments and v over rings; at `seg == segments` the position repeats segment
        // 0, but u is 1 instead of 0.
        out[3] = float(seg) / segments;
        out[4] = float(ring) / rings;
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int seg = 0; seg < segments; ++seg) {
            float a[5], b[5], c[5], d[5];
            point(ring, seg, a);
            point(ring + 1, seg, b);
            point(ring + 1, seg + 1, c);
            point(ring, seg + 1, d);
            o->AddTriangle(a, b, c);
            o->AddTriangle(a, c, d);
        }
    }
    o->ComputeNormals();
    // Position and normal matrices get the same 30-degree turn, so the normals stay true to the
    // turned mesh.
    o->Transform().RotateY(30);
    o->NormalMatrix().RotateY(30);
    return o;
}

} // namespace

TEST(Pipeline, VariantsAgreeOnAWholeMesh)
{
    auto ball = MakeBall();
    const size_t n = ball->ModelVertices().GetSize();
    ASSERT_GT(n, 1000u);
    // The packed variants work on groups of four vertices; a count that is not a multiple of four
    // makes them handle a remainder as well.
    ASSERT_NE(n % 4, 0u);  // the packed variants' tail is covered too
    // Mark fields the pipeline must not touch.
    for (size_t i = 0; i < n; ++i) {
        // Sentinel values in fields the pipeline does not own; they are checked after each variant
        // runs.
        ball->WorldVertices()[i].spare = float(i);
        ball->ScreenVertices()[i].color[3] = uint8_t(i);
        ball->ScreenVertices()[i].specular[0] = 0x5A;
    }
    C3DCamera camera;
    camera.SetRotationX(15);
    camera.SetPosition(10, -20, 900);
    C3DLights lights;
    lights.SetLightPreset(4, 60);

    FPUMath fpu;
    KatmaiMath katmai;
    AMDMath amd;
    // The FPU run is the reference; its results are copied out before the other variants overwrite
    // the same arrays.
    C3DPipeline::Run(*ball, camera, lights, fpu);
    const std::vector<World_Vertex> refWorld(ball->WorldVertices().begin(), ball->WorldVertices().end());
    const std::vector<Screen_Vertex> refScreen(ball->ScreenVertices().begin(), ball->ScreenVertices().end());

    int litShades = 0;
    // The casts give the initializer list a single element type, so both variants can be walked
    // through one loop.
    for (const MathObject* m : { static_cast<const MathObject*>(&katmai), static_cast<const MathObject*>(&amd) }) {
        SCOPED_TRACE(m->Name());
        C3DPipeline::Run(*ball, camera, lights, *m);
        int worst = 0;
        for (size_t i = 0; i < n; ++i) {
            const World_Vertex& w = ball->WorldVertices()[i];
            const World_Vertex& rw = refWorld[i];
            const Screen_Vertex& s = ball->ScreenVertices()[i];
            const Screen_Vertex& rs = refScreen[i];
            ASSERT_NEAR(w.world.x, rw.world.x, 1e-3) << i;
            ASSERT_NEAR(w.world.z, rw.world.z, 1e-3) << i;
            ASSERT_NEAR(w.camera.z, rw.camera.z, 1e-3) << i;
            // `camera.w` is held to 1e-6, much tighter than the other coordinates.
            ASSERT_NEAR(w.camera.w, rw.camera.w, 1e-6) << i;
            // The normalisations differ by their precision (table: ten bits).
            ASSERT_NEAR(w.normal.x, rw.normal.x, 2e-3) << i;
            ASSERT_NEAR(w.normal.y, rw.normal.y, 2e-3) << i;
            ASSERT_EQ(w.spare, float(i));
            // A tolerance relative to the reference value, plus 1e-7, so that coordinates close to
            // zero do not demand an exact match.
            ASSERT_NEAR(s.x, rs.x, 1e-5f * std::fabs(rs.x) + 1e-7f) << i;
            ASSERT_NEAR(s.y, rs.y, 1e-5f * std::fabs(rs.y) + 1e-7f) << i;
            ASSERT_NEAR(s.z, rs.z, 1e-5f * std::fabs(rs.z) + 1e-7f) << i;
            ASSERT_NEAR(s.rhw, rs.rhw, 1e-5f * rs.rhw) << i;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(s.color[c]) - int(rs.color[c])));
            ASSERT_EQ(s.color[3], uint8_t(i));
            ASSERT_EQ(s.specular[0], 0x5A);
            ASSERT_EQ(s.u, rs.u);
            // Counts vertices whose blue differs from vertex 0's; the count runs on across both
            // variants, so the total must exceed 100.
            if (s.color[2] != refScreen[0].color[2])
                ++litShades;
        }
        EXPECT_LE(worst, 1);
    }
    EXPECT_GT(litShades, 100);  // the lights really shade the ball
}

TEST(Pipeline, LightingRuleOnSingleVertices)
{
    // Vertex 0 faces along the light's direction of travel, vertex 1 against
    // it; vertex 2 is lit by nothing at all.
    World_Vertex w[2] {};
    w[0].world = { 0, 0, 0, 1 };
    w[0].normal = { 0, 0, 1 };
    w[1].world = { 0, 0, 0, 1 };
    w[1].normal = { 0, 0, -1 };
    C3DLights lights;
    // One light with a per-channel rule (see the expected values below) and a material set on its
    // blue entry only.
    lights.AddLight(0, 0, -100);
    lights.SetRed(0.1f, 0.5f, 9, 0);     // the third coefficient plays no part
    lights.SetGreen(0.2f, 0, 9, 0);
    lights.SetBlue(0, 1, 9, 0);
    CMaterial material;
    material.Set(CMaterial::Blue, 0.4f, 1, 1);

    FPUMath fpu;
    KatmaiMath katmai;
    AMDMath amd;
    for (const MathObject* m : { static_cast<const MathObject*>(&fpu), static_cast<const MathObject*>(&katmai),
             static_cast<const MathObject*>(&amd) }) {
        SCOPED_TRACE(m->Name());
        Screen_Vertex s[2] {};
        // Every variant lights the same two vertices with the same light list, and the results are
        // checked against the same fixed numbers.
        m->LightVertices(w, s, 2, lights.GetData(), lights.GetCount(), material);
        EXPECT_EQ(s[0].color[2], 153);  // (0.1 + 0.9995 * 0.5) * 255
        EXPECT_EQ(s[0].color[1], 51);   // ambient only
        EXPECT_EQ(s[0].color[0], 102);  // 0.9995 * 1 * 0.4 * 255 = 101.95
        EXPECT_EQ(s[1].color[2], 26);   // facing the other way: ambient only
        EXPECT_EQ(s[1].color[0], 0);

        Screen_Vertex white {};
        white.color[3] = 9;
        // With no lights at all (null list, count 0), every colour channel comes out as 255, and
        // the alpha byte set to 9 is left untouched.
        m->LightVertices(w, &white, 1, nullptr, 0, material);
        EXPECT_EQ(white.color[0], 255);
        EXPECT_EQ(white.color[2], 255);
        EXPECT_EQ(white.color[3], 9);
    }
}

// The batch steps one by one (as the matrix operations call them), through
// every code path this processor can run: the variants' own steps and the
// plain SSE steps that processors without AVX2 use.
TEST(Pipeline, BatchStepsAgreeOnEveryPath)
{
    auto ball = MakeBall();
    const size_t n = ball->ModelVertices().GetSize();
    const Original_Vertex* model = ball->ModelVertices().GetData();
    C3DCamera camera;
    camera.SetRotationY(-25);
    C3DLights lights;
    lights.SetLightPreset(8, 30);
    const float* t = ball->Transform().Data();
    const float* v = camera.View().Data();
    const float* p = camera.Projection().Data();
    const CMaterial material;

    struct Path {
        const char* name;
        std::function<void(World_Vertex*, Screen_Vertex*)> run;
    };
    // Each path calls the five batch steps in pipeline order; the lambdas capture the test's
    // locals by reference, so they are only valid within this test.
    auto viaMath = [&](const MathObject& m) {
        return [&, mp = &m](World_Vertex* w, Screen_Vertex* s) {
            mp->TransformPositions(t, model, w, n);
            mp->TransformNormals(t, model, w, n);
            mp->TransformToCamera(v, w, n);
            mp->Project(p, w, s, n);
            mp->LightVertices(w, s, n, lights.GetData(), lights.GetCount(), material);
        };
    };
    // The SSE path is run once with each normalisation method, passed in by value.
    auto viaSse = [&](SsePipeline::Norm norm) {
        return [&, norm](World_Vertex* w, Screen_Vertex* s) {
            SsePipeline::TransformPositions(t, model, w, n);
            SsePipeline::TransformNormals(t, model, w, n, norm);
            SsePipeline::TransformToCamera(v, w, n);
            SsePipeline::Project(p, w, s, n);
            SsePipeline::LightVertices(w, s, n, lights.GetData(), lights.GetCount(), material, norm);
        };
    };
    FPUMath fpu;
    KatmaiMath katmai;
    AMDMath amd;
    const Path paths[] = {
        { "katmai", viaMath(katmai) },
        { "amd", viaMath(amd) },
        { "sse table", viaSse(SsePipeline::Norm::Table) },
        { "sse estimate", viaSse(SsePipeline::Norm::Estimate) },
    };
    std::vector<World_Vertex> refW(n), w(n);
    std::vector<Screen_Vertex> refS(n), s(n);
    // The FPU path fills the reference arrays before any other path runs.
    viaMath(fpu)(refW.data(), refS.data());
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        for (size_t i = 0; i < n; ++i) {
            // Output arrays are cleared before each path, so no path can pass on values left by
            // the previous one. `spare` is set to 3 and alpha to 7 as sentinels.
            w[i] = {};
            w[i].spare = 3;
            s[i] = {};
            s[i].color[3] = 7;
        }
        path.run(w.data(), s.data());
        for (size_t i = 0; i < n; ++i) {
            ASSERT_NEAR(w[i].world.y, refW[i].world.y, 1e-3) << i;
            ASSERT_NEAR(w[i].camera.x, refW[i].camera.x, 1e-3) << i;
            ASSERT_NEAR(w[i].normal.z, refW[i].normal.z, 2e-3) << i;
            ASSERT_EQ(w[i].spare, 3);
            ASSERT_NEAR(s[i].y, refS[i].y, 1e-5f * std::fabs(refS[i].y) + 1e-7f) << i;
            ASSERT_NEAR(s[i].rhw, refS[i].rhw, 1e-5f * refS[i].rhw) << i;
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::abs(int(s[i].color[c]) - int(refS[i].color[c])), 1) << i;
            ASSERT_EQ(s[i].color[3], 7);
        }
    }
}
