// SPDX-License-Identifier: GPL-3.0-or-later
// The rasteriser on tiny targets: coverage against an independent top-left
// rule, shared edges, depth, colour, texture sampling, perspective, culling
// and clipping. Every case runs on the plain loop and on the wide, threaded one.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/CRasterTexture.h"
#include "render/CRasterizer.h"

namespace {

struct Canvas {
    int w, h;
    std::vector<uint32_t> color;
    std::vector<float> depth;
    Canvas(int width, int height, uint32_t fill = 0)
        : w(width), h(height), color(size_t(width * height), fill), depth(size_t(width * height), 1.0f)
    {
    }
    RasterTarget Target(bool withDepth = true)
    {
        RasterTarget t;
        t.topRow = reinterpret_cast<uint8_t*>(color.data());
        t.pitch = ptrdiff_t(w) * 4;
        t.depth = withDepth ? depth.data() : nullptr;
        t.width = w;
        t.height = h;
        return t;
    }
    uint32_t At(int x, int y) const { return color[size_t(y * w + x)]; }
};

Screen_Vertex V(float x, float y, float z = 0.5f, uint32_t rgb = 0xFFFFFF, float u = 0, float v = 0, float rhw = 1)
{
    Screen_Vertex s {};
    s.x = x, s.y = y, s.z = z, s.rhw = rhw;
    s.color[0] = uint8_t(rgb), s.color[1] = uint8_t(rgb >> 8), s.color[2] = uint8_t(rgb >> 16), s.color[3] = 255;
    s.u = u, s.v = v;
    return s;
}

size_t Draw(CRasterizer& r, Canvas& c, const RasterState& st, const std::vector<Screen_Vertex>& v,
            const std::vector<Triangle_Index>& t, bool depth = true)
{
    return r.DrawIndexed(c.Target(depth), st, v.data(), v.size(), t.data(), t.size());
}

int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
int Green(uint32_t p) { return int((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return int(p & 0xFF); }

// The plain loop on one thread, and the wide loop over three threads.
class Raster : public ::testing::TestWithParam<bool> {
protected:
    CRasterizer rasterizer { GetParam() ? 3u : 1u, GetParam() };
    RasterState Solid()
    {
        RasterState s;
        s.cull = CullMode::None;
        return s;
    }
};

double Snap(float v) { return std::nearbyint(double(v) * 256.0) / 256.0; }

// Coverage of the pixel centre (px + 0.5, py + 0.5) by the triangle,
// worked out directly: inside all edges, or on an edge that is a top edge
// (horizontal, the third corner below it) or a left edge (the triangle
// lies to its right).
bool ReferenceCovers(const Screen_Vertex (&tri)[3], int px, int py)
{
    double x[3], y[3];
    for (int i = 0; i < 3; ++i)
        x[i] = Snap(tri[i].x), y[i] = Snap(tri[i].y);
    const double cx = px + 0.5, cy = py + 0.5;
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0)
        return false;
    const double sign = area > 0 ? 1 : -1;
    for (int e = 0; e < 3; ++e) {
        const int i = e, j = (e + 1) % 3, k = (e + 2) % 3;
        const double side = sign * ((x[j] - x[i]) * (cy - y[i]) - (y[j] - y[i]) * (cx - x[i]));
        if (side > 0)
            continue;
        if (side < 0)
            return false;
        if (y[i] == y[j]) {
            if (!(y[k] > y[i]))
                return false;  // a bottom edge
        } else {
            // Left edge: the third corner lies to the right of the edge at its height.
            const double xAt = x[i] + (x[j] - x[i]) * (y[k] - y[i]) / (y[j] - y[i]);
            if (!(x[k] > xAt))
                return false;
        }
    }
    return true;
}

TEST_P(Raster, CoverageFollowsTheTopLeftRule)
{
    std::mt19937 rng(7);
    // Corners on a coarse grid of quarter pixels make edges through pixel
    // centres (the hard cases) frequent.
    std::uniform_int_distribution<int> coord(-8, 4 * 18);
    for (int n = 0; n < 400; ++n) {
        Screen_Vertex tri[3];
        for (auto& v : tri)
            v = V(coord(rng) / 4.0f, coord(rng) / 4.0f);
        if (n % 3 == 0)
            tri[1].y = tri[0].y;  // a horizontal edge
        Canvas c(16, 16);
        Draw(rasterizer, c, Solid(), { tri[0], tri[1], tri[2] }, { { 0, 1, 2 } });
        for (int py = 0; py < 16; ++py) {
            for (int px = 0; px < 16; ++px) {
                SCOPED_TRACE(::testing::Message() << "triangle " << n << " pixel " << px << "," << py);
                ASSERT_EQ(c.At(px, py) != 0, ReferenceCovers(tri, px, py));
            }
        }
    }
}

TEST_P(Raster, SharedEdgesCoverEachPixelOnce)
{
    // A jittered 5 x 5 grid of points over [1.3, 14.7]^2, two triangles per
    // cell, drawn one by one; no pixel centre lies on the outer boundary.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> jitter(-0.9f, 0.9f);
    const int n = 5;
    std::vector<Screen_Vertex> pts;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            float x = 1.3f + 13.4f * float(i) / n, y = 1.3f + 13.4f * float(j) / n;
            if (i > 0 && i < n)
                x += jitter(rng);
            if (j > 0 && j < n)
                y += jitter(rng);
            pts.push_back(V(x, y));
        }
    }
    std::vector<int> count(256, 0);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const uint16_t a = uint16_t(j * (n + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + n + 1), d = uint16_t(c + 1);
            for (Triangle_Index t : { Triangle_Index { a, b, d }, Triangle_Index { a, d, c } }) {
                Canvas canvas(16, 16);
                Draw(rasterizer, canvas, Solid(), pts, { t }, false);
                for (int p = 0; p < 256; ++p)
                    count[size_t(p)] += canvas.color[size_t(p)] != 0;
            }
        }
    }
    for (int py = 0; py < 16; ++py) {
        for (int px = 0; px < 16; ++px) {
            const bool inside = px + 0.5 > 1.3 && px + 0.5 < 14.7 && py + 0.5 > 1.3 && py + 0.5 < 14.7;
            EXPECT_EQ(count[size_t(py * 16 + px)], inside ? 1 : 0) << px << "," << py;
        }
    }
}

TEST_P(Raster, NearerTriangleWinsInEitherOrder)
{
    const std::vector<Screen_Vertex> v = { V(0, 0, 0.3f, 0xFF0000), V(16, 0, 0.3f, 0xFF0000), V(0, 16, 0.3f, 0xFF0000),
                                           V(0, 0, 0.6f, 0x0000FF), V(16, 0, 0.6f, 0x0000FF), V(0, 16, 0.6f, 0x0000FF) };
    for (bool nearFirst : { true, false }) {
        SCOPED_TRACE(nearFirst);
        Canvas c(8, 8);
        std::vector<Triangle_Index> t = { { 0, 1, 2 }, { 3, 4, 5 } };
        if (!nearFirst)
            std::swap(t[0], t[1]);
        Draw(rasterizer, c, Solid(), v, t);
        EXPECT_EQ(c.At(2, 2) & 0xFFFFFF, 0xFF0000u);
        EXPECT_NEAR(c.depth[2 * 8 + 2], 0.3f, 1e-6);
        // Equal depth does not pass LESS: the first drawn stays.
        Draw(rasterizer, c, Solid(), v, { { 3, 4, 5 }, { 0, 1, 2 } });
        EXPECT_EQ(c.At(2, 2) & 0xFFFFFF, 0xFF0000u);
    }
}

TEST_P(Raster, GouraudColourAtCornersAndCentre)
{
    Canvas c(64, 64);
    Draw(rasterizer, c, Solid(), { V(0.5f, 0.5f, 0.5f, 0xFF0000), V(60.5f, 0.5f, 0.5f, 0x00FF00), V(0.5f, 60.5f, 0.5f, 0x0000FF) },
         { { 0, 1, 2 } });
    const uint32_t nearRed = c.At(0, 0), nearGreen = c.At(59, 0), nearBlue = c.At(0, 59);
    EXPECT_EQ(nearRed & 0xFFFFFF, 0xFF0000u);
    EXPECT_GE(Green(nearGreen), 250);
    EXPECT_LE(Red(nearGreen) + Blue(nearGreen), 5);
    EXPECT_GE(Blue(nearBlue), 250);
    // The centroid (20.5, 20.5) is pixel (20, 20): a third of each.
    const uint32_t mid = c.At(20, 20);
    EXPECT_NEAR(Red(mid), 85, 1);
    EXPECT_NEAR(Green(mid), 85, 1);
    EXPECT_NEAR(Blue(mid), 85, 1);
    EXPECT_EQ(mid >> 24, 0xFFu);

    // Flat shading takes the first corner's colour everywhere.
    Canvas f(64, 64);
    RasterState flat = Solid();
    flat.shade = ShadeMode::Flat;
    Draw(rasterizer, f, flat, { V(0, 0, 0.5f, 0x00FF00), V(60, 0, 0.5f, 0xFF0000), V(0, 60, 0.5f, 0x0000FF) }, { { 0, 1, 2 } });
    EXPECT_EQ(f.At(20, 20) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(f.At(50, 2) & 0xFFFFFF, 0x00FF00u);
}

// An 8 x 8 pixel square mapped to the whole texture.
std::vector<Screen_Vertex> Square(float size, uint32_t rgb = 0xFFFFFF)
{
    return { V(0, 0, 0.5f, rgb, 0, 0), V(size, 0, 0.5f, rgb, 1, 0), V(size, size, 0.5f, rgb, 1, 1),
             V(0, size, 0.5f, rgb, 0, 1) };
}
const std::vector<Triangle_Index> kSquare = { { 0, 1, 2 }, { 0, 2, 3 } };

TEST_P(Raster, TextureNearestAndBilinear)
{
    // 2 x 2 texels, top row black and white, bottom row red and blue.
    const uint32_t texels[4] = { 0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF0000FF };
    CRasterTexture tex;
    ASSERT_TRUE(tex.Load(2, 2, texels));
    RasterState st = Solid();
    st.texture = &tex;
    st.bilinear = false;
    Canvas c(8, 8);
    Draw(rasterizer, c, st, Square(8), kSquare);
    EXPECT_EQ(c.At(3, 3), 0xFF000000u);
    EXPECT_EQ(c.At(4, 3), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(3, 4), 0xFFFF0000u);
    EXPECT_EQ(c.At(7, 7), 0xFF0000FFu);

    st.bilinear = true;
    Canvas b(8, 8);
    Draw(rasterizer, b, st, Square(8), kSquare);
    // Column 3 of the top row: centre u = 3.5 / 8, texel position 0.375
    // past the black texel's centre towards the white one; row 1 is a
    // quarter pixel above the black texel's centre, so the wrapped bottom
    // row weighs in with 0.125.
    const uint32_t p = b.At(3, 1);
    EXPECT_NEAR(Green(p), int(255 * 0.375 * 0.875), 2);
    // Halfway between the top texels the red channel blends black/white
    // with red/blue below.
    EXPECT_NEAR(Red(b.At(2, 2)), int(255 * (0.125 * 0.875 + 0.125 * 0.875)), 3);
    // Vertex colour modulates the texel.
    Canvas m(8, 8);
    st.bilinear = false;
    Draw(rasterizer, m, st, Square(8, 0x808080), kSquare);
    EXPECT_EQ(m.At(5, 1) & 0xFFFFFF, 0x808080u);
}

TEST_P(Raster, PerspectiveAgainstAffineOnATiltedQuad)
{
    // The right edge is four times as far away (1/w a quarter); u runs
    // 0..1 across. At the middle of the screen the correct u is 0.2.
    std::vector<uint32_t> stripes(16);
    for (int i = 0; i < 16; ++i)
        stripes[size_t(i)] = 0xFF000000u | uint32_t(i * 16) << 16;
    CRasterTexture tex;
    ASSERT_TRUE(tex.Load(16, 1, stripes.data()));
    const std::vector<Screen_Vertex> v = { V(0, 0, 0.5f, 0xFFFFFF, 0, 0, 1.0f), V(32, 0, 0.5f, 0xFFFFFF, 1, 0, 0.25f),
                                           V(32, 8, 0.5f, 0xFFFFFF, 1, 1, 0.25f), V(0, 8, 0.5f, 0xFFFFFF, 0, 1, 1.0f) };
    for (bool perspective : { true, false }) {
        SCOPED_TRACE(perspective);
        RasterState st = Solid();
        st.texture = &tex;
        st.bilinear = false;
        st.perspective = perspective;
        Canvas c(32, 8);
        Draw(rasterizer, c, st, v, kSquare);
        // Pixel 16's centre is at 16.5 / 32 of the width.
        const double s = 16.5 / 32;
        const double u = perspective ? (s * 0.25) / ((1 - s) * 1.0 + s * 0.25) : s;
        EXPECT_EQ(Red(c.At(16, 4)), int(u * 16) * 16);
    }
}

TEST_P(Raster, CullingByWinding)
{
    // On the screen (y down) 0-1-2 runs clockwise, 3-4-5 counter-clockwise.
    const std::vector<Screen_Vertex> v = { V(0, 0, 0.5f, 0xFF0000), V(8, 0, 0.5f, 0xFF0000), V(0, 8, 0.5f, 0xFF0000),
                                           V(16, 0, 0.5f, 0x00FF00), V(8, 8, 0.5f, 0x00FF00), V(16, 8, 0.5f, 0x00FF00) };
    struct Case {
        CullMode mode;
        bool clockwiseShown, counterShown;
    } cases[] = { { CullMode::None, true, true }, { CullMode::Clockwise, false, true },
                  { CullMode::CounterClockwise, true, false } };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.mode));
        RasterState st = Solid();
        st.cull = k.mode;
        Canvas c(16, 8);
        Draw(rasterizer, c, st, v, { { 0, 1, 2 }, { 3, 4, 5 } });
        EXPECT_EQ(c.At(1, 1) != 0, k.clockwiseShown);
        EXPECT_EQ(c.At(14, 6) != 0, k.counterShown);
    }
}

TEST_P(Raster, ClipsNearPlaneAndHugeTriangles)
{
    // Corners far outside the target (beyond the guard band too) still
    // fill it exactly.
    Canvas big(8, 8);
    Draw(rasterizer, big, Solid(), { V(-1e6f, -1e6f), V(1e6f, -1e6f), V(-1e6f, 1e6f), V(1e6f, 1e6f) },
         { { 0, 1, 2 }, { 2, 1, 3 } });
    for (uint32_t p : big.color)
        EXPECT_NE(p, 0u);

    // One corner in front of the near plane (z < 0): only the part with
    // z >= 0 is drawn. z runs -1 at x = 0 to 1 at x = 16 along the top.
    Canvas c(16, 16);
    Draw(rasterizer, c, Solid(), { V(0, 0, -1.0f), V(16, 0, 1.0f), V(16, 16, 1.0f), V(0, 16, -1.0f) }, kSquare);
    EXPECT_EQ(c.At(3, 8), 0u);
    EXPECT_NE(c.At(12, 8), 0u);
    for (float d : c.depth)
        EXPECT_GE(d, 0.0f);

    // A corner behind the camera (negative 1/w): what is left in front of
    // it is drawn with depths in range.
    Canvas behind(8, 8);
    Draw(rasterizer, behind, Solid(), { V(0, 0, 0.5f, 0xFFFFFF, 0, 0, -1.0f), V(8, 0), V(0, 8) }, { { 0, 1, 2 } });
    for (float d : behind.depth)
        EXPECT_TRUE(d >= 0.0f && d <= 1.0f);
    // A corner that is not a number and an index beyond the vertices draw nothing.
    Canvas none(8, 8);
    Draw(rasterizer, none, Solid(), { V(NAN, 0), V(8, 0), V(0, 8) }, { { 0, 1, 2 } });
    Draw(rasterizer, none, Solid(), { V(0, 0), V(8, 0), V(0, 8) }, { { 0, 1, 7 } });
    for (uint32_t p : none.color)
        EXPECT_EQ(p, 0u);
}

TEST_P(Raster, WireframeDrawsEdgesOnly)
{
    RasterState st = Solid();
    st.shade = ShadeMode::Wireframe;
    Canvas c(16, 16);
    Draw(rasterizer, c, st, { V(1.5f, 1.5f), V(14.5f, 1.5f), V(1.5f, 14.5f) }, { { 0, 1, 2 } });
    EXPECT_NE(c.At(8, 1), 0u);
    EXPECT_NE(c.At(1, 8), 0u);
    EXPECT_EQ(c.At(4, 4), 0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, Raster, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Wide" : "Plain"; });

TEST(Raster, WideAndPlainAgree)
{
    CRasterizer plain(1, false), wide(2, true);
    std::vector<uint32_t> texels(64 * 64);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
    CRasterTexture tex;
    ASSERT_TRUE(tex.Load(64, 64, texels.data()));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-10, 74), zr(0.1f, 0.9f), uv(-1, 2), w(0.2f, 1.0f);
    std::uniform_int_distribution<uint32_t> col(0, 0xFFFFFF);
    std::vector<Screen_Vertex> v;
    std::vector<Triangle_Index> t;
    for (uint16_t i = 0; i < 300; ++i) {
        v.push_back(V(pos(rng), pos(rng), zr(rng), col(rng), uv(rng), uv(rng), w(rng)));
        if (i >= 2)
            t.push_back({ uint16_t(i - 2), uint16_t(i - 1), i });
    }
    for (bool bilinear : { false, true }) {
        for (bool perspective : { false, true }) {
            SCOPED_TRACE(::testing::Message() << bilinear << perspective);
            RasterState st;
            st.cull = CullMode::None;
            st.texture = &tex;
            st.bilinear = bilinear;
            st.perspective = perspective;
            Canvas a(64, 64), b(64, 64);
            Draw(plain, a, st, v, t);
            Draw(wide, b, st, v, t);
            // The same pixels and depths, bit for bit: the software device
            // draws with either loop.
            for (size_t i = 0; i < a.color.size(); ++i)
                ASSERT_EQ(a.color[i], b.color[i]) << i;
            for (size_t i = 0; i < a.depth.size(); ++i)
                ASSERT_EQ(a.depth[i], b.depth[i]) << i;
        }
    }
}

} // namespace
