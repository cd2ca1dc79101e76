// SPDX-License-Identifier: GPL-3.0-or-later
// Vertex normals over a surface whose rows ripple: the ripples even out,
// real shape and real edges stay; the exports shade as the program does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/CExportMesh.h"
#include "model/C3DObject.h"

namespace {

constexpr int kColumns = 10, kRows = 36;
constexpr float kPi = 3.14159265f;

struct Sheet {
    float amplitude;    // of the rows' depth
    float period;       // in rows
    bool seam;          // the middle column's corners doubled, a hair apart
    bool wall;          // a wall standing square along the last column
};

float Depth(const Sheet& s, int row) { return s.amplitude * std::sin(2 * kPi * float(row) / s.period); }

// A sheet in the x-y plane, one unit a cell, whose depth follows the rows.
void Build(C3DObject& o, const Sheet& s)
{
    auto corner = [&](int c, int r, float out[5]) {
        const bool right = s.seam && c >= kColumns / 2;
        out[0] = float(c) + (right && c == kColumns / 2 ? 1e-4f : 0);
        out[1] = float(r);
        out[2] = Depth(s, r);
        out[3] = float(c) / kColumns;
        out[4] = float(r) / kRows;
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            float a[5], b[5], d[5], e[5];
            corner(c, r, a), corner(c + 1, r, b), corner(c + 1, r + 1, d), corner(c, r + 1, e);
            o.AddTriangle(a, b, d);
            o.AddTriangle(a, d, e);
        }
        if (s.wall) {
            const float z0 = Depth(s, r), z1 = Depth(s, r + 1);
            const float a[5] = { kColumns, float(r), z0, 1, 0 }, b[5] = { kColumns, float(r), z0 + 3, 1, 0 };
            const float d[5] = { kColumns, float(r + 1), z1 + 3, 1, 0 }, e[5] = { kColumns, float(r + 1), z1, 1, 0 };
            o.AddTriangle(a, b, d);
            o.AddTriangle(a, d, e);
        }
    }
    o.SetCentred(true);
    o.ComputeNormals();
}

// The true normal's height component at a row of the sheet.
float TrueHeight(const Sheet& s, int row)
{
    const float slope = s.amplitude * 2 * kPi / s.period * std::cos(2 * kPi * float(row) / s.period);
    return -slope / std::sqrt(1 + slope * slope);
}

} // namespace

TEST(SmoothNormals, RowRipplesEvenOutAndRealShapeStays)
{
    struct Case {
        const char* name;
        Sheet sheet;
        float mostSpread;     // of the normals' height over the middle rows
        float mostOffTrue;    // from the surface's true normal
    };
    // Ripples four and six rows long tilt the true normal by up to 20
    // degrees (unsmoothed, the heights spread 0.43 and 0.55); a bend forty
    // rows long is shape and keeps its normals.
    const Case cases[] = {
        { "ripple of 4 rows", { 0.22f, 4, false, false }, 0.1f, 1 },
        { "ripple of 6 rows across a seam", { 0.33f, 6, true, false }, 0.25f, 1 },
        { "bend of 40 rows", { 2.2f, 40, false, false }, 1, 0.03f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C3DObject o;
        Build(o, c.sheet);
        float low = 1, high = -1, off = 0;
        for (const Original_Vertex& v : o.ModelVertices()) {
            const int row = int(std::lround(v.position.y)), column = int(std::lround(v.position.x));
            if (row < 8 || row > kRows - 8 || column < 2 || column > kColumns - 2)
                continue;
            // The sheet faces -z or +z by its winding; compare heights as
            // for a sheet facing +z.
            const float height = v.normal.z < 0 ? -v.normal.y : v.normal.y;
            low = std::min(low, height);
            high = std::max(high, height);
            off = std::max(off, std::fabs(height - TrueHeight(c.sheet, row)));
        }
        EXPECT_LT(high - low, c.mostSpread);
        EXPECT_LT(off, c.mostOffTrue);
    }
}

TEST(SmoothNormals, AWallStandingSquareKeepsItsEdge)
{
    C3DObject o;
    Build(o, { 0.22f, 4, false, true });
    int walls = 0;
    for (const Original_Vertex& v : o.ModelVertices()) {
        // The wall's top corners share no triangle with the sheet.
        if (std::fabs(v.position.x - kColumns) > 1e-3f || v.position.z < 1)
            continue;
        ++walls;
        EXPECT_NEAR(std::fabs(v.normal.x), 1, 1e-3) << "at row " << v.position.y;
    }
    EXPECT_EQ(walls, kRows + 1);
}

TEST(SmoothNormals, ExportsEvenOutTheRipplesToo)
{
    const Sheet ripple { 0.22f, 4, false, false };
    C3DObject o;
    Build(o, ripple);
    CExportMesh mesh;
    ASSERT_TRUE(mesh.Build(&o));
    // The export scales the sheet's rows to the head's height.
    const float unit = CExportMesh::kHeadHeight / float(kRows);
    const std::vector<float>& p = mesh.Positions();
    const std::vector<float>& n = mesh.Normals();
    float low = 1, high = -1;
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        const int row = int(std::lround(p[i * 3 + 1] / unit)), column = int(std::lround(p[i * 3] / unit));
        if (row < 8 || row > kRows - 8 || column < 2 || column > kColumns - 2)
            continue;
        const float height = n[i * 3 + 2] < 0 ? -n[i * 3 + 1] : n[i * 3 + 1];
        low = std::min(low, height);
        high = std::max(high, height);
    }
    EXPECT_LT(high - low, 0.1f);
}
