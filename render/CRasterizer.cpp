// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/CRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/CRasterTexture.h"
#include "render/CWorkerPool.h"
#include "render/RasterSpans.h"

namespace {

using namespace RasterSpans;

constexpr int kSubBits = 8;                    // corners snap to 1/256 pixel
constexpr double kSubScale = 1 << kSubBits;
constexpr float kGuard = 65536.0f;             // pixels beyond each edge of the target
constexpr float kMinW = 1e-7f;
constexpr int kBandRows = 8;                   // rows per band when threads share a picture
constexpr int kMaxPolygon = 3 + 7;             // a triangle clipped by seven planes

// A corner in homogeneous space (position times w) while clipping, and in
// screen space afterwards.
struct Corner {
    float x, y, z, w;
    float r, g, b, a, u, v;
};

Corner Lerp(const Corner& p, const Corner& q, float t)
{
    Corner c;
    const float* a = &p.x;
    const float* b = &q.x;
    float* o = &c.x;
    for (int i = 0; i < 10; ++i)
        o[i] = a[i] + (b[i] - a[i]) * t;
    return c;
}

// Signed distance to clip plane k; inside is >= 0.
float PlaneDistance(int k, const Corner& c, float width, float height)
{
    switch (k) {
    case 0: return c.w - kMinW;
    case 1: return c.z;
    case 2: return c.w - c.z;
    case 3: return c.x + kGuard * c.w;
    case 4: return (width + kGuard) * c.w - c.x;
    case 5: return c.y + kGuard * c.w;
    default: return (height + kGuard) * c.w - c.y;
    }
}
constexpr int kPlaneCount = 7;

int64_t FloorDiv(int64_t n, int64_t d)  // d > 0
{
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

uint32_t PackColor(const uint8_t bgra[4])
{
    return 0xFF000000u | uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
}

// Edge functions and attribute planes of one triangle, ready for its rows.
// The rows are computed in integers; the planes are evaluated at pixel
// centres relative to the top-left pixel of the bounding box.
bool Setup(const Corner (&c)[3], uint32_t flat, const RasterState& state, int width, int height, TriSetup& t)
{
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = std::llrint(double(c[i].x) * kSubScale);
        Y[i] = std::llrint(double(c[i].y) * kSubScale);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0)
        return false;
    // y grows downwards, so a positive area runs clockwise on the screen.
    if (state.cull == CullMode::CounterClockwise && area < 0)
        return false;
    if (state.cull == CullMode::Clockwise && area > 0)
        return false;
    int o[3] = { 0, 1, 2 };
    if (area < 0) {
        std::swap(o[1], o[2]);
        area = -area;
    }
    const int64_t subHalf = int64_t(1) << (kSubBits - 1);
    for (int e = 0; e < 3; ++e) {
        const int i = o[e], j = o[(e + 1) % 3];
        const int64_t A = -(Y[j] - Y[i]), B = X[j] - X[i];
        const int64_t C = -B * Y[i] - A * X[i];
        // E(P) = A Px + B Py + C >= 0 inside. At the centre of pixel
        // (px, py): P = (px << 8) + 128.
        t.ea[e] = A << kSubBits;
        t.eb[e] = B << kSubBits;
        t.ec[e] = (A + B) * subHalf + C;
        // Top-left rule: a left edge (interior to its right, A > 0) or a
        // top edge (horizontal, interior below, B > 0) owns the pixels on it.
        t.bias[e] = (A > 0 || (A == 0 && B > 0)) ? 0 : 1;
        t.inv[e] = A != 0 ? 1.0 / double(t.ea[e]) : 0.0;
    }
    const int64_t minX = std::min({ X[0], X[1], X[2] }), maxX = std::max({ X[0], X[1], X[2] });
    const int64_t minY = std::min({ Y[0], Y[1], Y[2] }), maxY = std::max({ Y[0], Y[1], Y[2] });
    const int64_t scale = int64_t(1) << kSubBits;
    int64_t x0 = -FloorDiv(-(minX - subHalf), scale), x1 = FloorDiv(maxX - subHalf, scale) + 1;
    int64_t y0 = -FloorDiv(-(minY - subHalf), scale), y1 = FloorDiv(maxY - subHalf, scale) + 1;
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, width);
    y1 = std::min<int64_t>(y1, height);
    if (x0 >= x1 || y0 >= y1)
        return false;
    t.x0 = int(x0), t.x1 = int(x1), t.y0 = int(y0), t.y1 = int(y1);

    // Attribute planes over the snapped corners, in double, stored in float
    // relative to the centre of pixel (x0, y0).
    double sx[3], sy[3];
    for (int i = 0; i < 3; ++i)
        sx[i] = double(X[i]) / kSubScale, sy[i] = double(Y[i]) / kSubScale;
    const double det = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    const double ox = double(x0) + 0.5 - sx[0], oy = double(y0) + 0.5 - sy[0];
    auto plane = [&](double f0, double f1, double f2, float* p) {
        const double dx = ((f1 - f0) * (sy[2] - sy[0]) - (f2 - f0) * (sy[1] - sy[0])) / det;
        const double dy = ((f2 - f0) * (sx[1] - sx[0]) - (f1 - f0) * (sx[2] - sx[0])) / det;
        p[0] = float(f0 + dx * ox + dy * oy);
        p[1] = float(dx);
        p[2] = float(dy);
    };
    plane(c[0].z, c[1].z, c[2].z, t.z);
    plane(c[0].r, c[1].r, c[2].r, t.r);
    plane(c[0].g, c[1].g, c[2].g, t.g);
    plane(c[0].b, c[1].b, c[2].b, t.b);
    if (state.perspective) {
        // u/w, v/w and 1/w are linear on the screen.
        plane(double(c[0].u) * c[0].w, double(c[1].u) * c[1].w, double(c[2].u) * c[2].w, t.s);
        plane(double(c[0].v) * c[0].w, double(c[1].v) * c[1].w, double(c[2].v) * c[2].w, t.t);
        plane(c[0].w, c[1].w, c[2].w, t.q);
    } else {
        plane(c[0].u, c[1].u, c[2].u, t.s);
        plane(c[0].v, c[1].v, c[2].v, t.t);
        t.q[0] = 1, t.q[1] = t.q[2] = 0;
    }
    t.flat = flat;
    return true;
}

// The span [xl, xr) of row py inside all three edges. Each bound is first
// estimated in double precision, then settled exactly in integers.
bool RowSpan(const TriSetup& t, int py, int& xl, int& xr)
{
    int64_t lo = t.x0, hi = t.x1;
    for (int e = 0; e < 3; ++e) {
        const int64_t a = t.ea[e], bias = t.bias[e];
        const int64_t v = t.eb[e] * py + t.ec[e];  // E at px = 0
        if (a > 0) {
            // First px with v + a px >= bias.
            int64_t q = int64_t(std::ceil(double(bias - v) * t.inv[e]));
            while (v + a * q < bias)
                ++q;
            while (v + a * (q - 1) >= bias)
                --q;
            lo = std::max(lo, q);
        } else if (a < 0) {
            // Last px with v + a px >= bias, plus one.
            int64_t q = int64_t(std::floor(double(bias - v) * t.inv[e]));
            while (v + a * q < bias)
                --q;
            while (v + a * (q + 1) >= bias)
                ++q;
            hi = std::min(hi, q + 1);
        } else if (v < bias) {
            return false;
        }
        if (lo >= hi)
            return false;
    }
    xl = int(lo), xr = int(hi);
    return true;
}

// A triangle's corners in screen space (w holding 1/w again), or in
// homogeneous space when it needs clipping.
Corner FromVertex(const Screen_Vertex& s)
{
    return Corner { s.x, s.y, s.z, s.rhw, float(s.color[2]), float(s.color[1]), float(s.color[0]),
                    float(s.color[3]), s.u, s.v };
}

bool Finite(const Screen_Vertex& s)
{
    return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) && std::isfinite(s.rhw) && s.rhw != 0;
}

// Clips one triangle and hands the screen-space polygon (3 or more corners,
// w = reciprocal w) to emit. Corners arrive with w = reciprocal w.
template <class Emit>
void ClipTriangle(const Corner (&in)[3], float width, float height, Emit&& emit)
{
    bool inside = true;
    for (const Corner& c : in) {
        if (!(c.w > 0 && c.z >= 0 && c.z <= 1 && c.x >= -kGuard && c.x <= width + kGuard && c.y >= -kGuard
              && c.y <= height + kGuard))
            inside = false;
    }
    if (inside) {
        emit(in, 3);
        return;
    }
    Corner poly[kMaxPolygon], next[kMaxPolygon];
    int n = 3;
    for (int i = 0; i < 3; ++i) {
        const float w = 1.0f / in[i].w;
        poly[i] = in[i];
        poly[i].x *= w, poly[i].y *= w, poly[i].z *= w, poly[i].w = w;
    }
    for (int k = 0; k < kPlaneCount && n >= 3; ++k) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Corner& p = poly[i];
            const Corner& q = poly[(i + 1) % n];
            const float dp = PlaneDistance(k, p, width, height), dq = PlaneDistance(k, q, width, height);
            if (dp >= 0)
                next[m++] = p;
            if ((dp >= 0) != (dq >= 0) && m < kMaxPolygon)
                next[m++] = Lerp(p, q, dp / (dp - dq));
        }
        std::copy(next, next + m, poly);
        n = m;
    }
    if (n < 3)
        return;
    for (int i = 0; i < n; ++i) {
        const float rhw = 1.0f / poly[i].w;
        poly[i].x *= rhw, poly[i].y *= rhw, poly[i].z = std::clamp(poly[i].z * rhw, 0.0f, 1.0f);
        poly[i].w = rhw;
    }
    emit(poly, n);
}

// Wireframe: each edge as a line of pixel centres, depth-tested, colour and
// texture coordinates interpolated along it.
void DrawLine(const RasterTarget& target, const RasterState& state, const Corner& p, const Corner& q)
{
    const float dx = q.x - p.x, dy = q.y - p.y;
    const int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    for (int i = 0; i <= steps; ++i) {
        const float f = steps ? float(i) / float(steps) : 0.0f;
        const Corner c = Lerp(p, q, f);
        const int px = int(std::floor(c.x)), py = int(std::floor(c.y));
        if (px < 0 || py < 0 || px >= target.width || py >= target.height)
            continue;
        if (target.depth) {
            float& d = target.depth[size_t(py) * size_t(target.width) + size_t(px)];
            if (!(c.z < d))
                continue;
            d = c.z;
        }
        uint32_t color = 0xFF000000u | uint32_t(std::lrint(std::clamp(c.r, 0.0f, 255.0f))) << 16
            | uint32_t(std::lrint(std::clamp(c.g, 0.0f, 255.0f))) << 8 | uint32_t(std::lrint(std::clamp(c.b, 0.0f, 255.0f)));
        if (state.texture && !state.texture->IsEmpty())
            color = Modulate(SampleNearest(*state.texture, c.u, c.v), color);
        uint32_t* row = reinterpret_cast<uint32_t*>(target.topRow + target.pitch * py);
        row[px] = color;
    }
}

} // namespace

struct CRasterizer::Impl {
    std::unique_ptr<CWorkerPool> pool;
    std::vector<std::vector<TriSetup>> chunks;
};

CRasterizer::CRasterizer(unsigned threads, bool simd)
    : m_impl(std::make_unique<Impl>())
    , m_threads(std::max(1u, threads))
    , m_simd(simd && RasterSpans::WideSupported())
{
    if (m_threads > 1)
        m_impl->pool = std::make_unique<CWorkerPool>(m_threads);
}

CRasterizer::~CRasterizer() = default;

void CRasterizer::ClearDepth(const RasterTarget& target, float value)
{
    if (target.depth)
        std::fill(target.depth, target.depth + size_t(target.width) * size_t(target.height), value);
}

void CRasterizer::ClearDepth(const RasterTarget& target, const CRect& part, float value)
{
    if (!target.depth)
        return;
    const int x0 = std::max(part.left, 0), x1 = std::min(part.right, target.width);
    const int y0 = std::max(part.top, 0), y1 = std::min(part.bottom, target.height);
    if (x0 >= x1)
        return;
    for (int y = y0; y < y1; ++y) {
        float* row = target.depth + size_t(y) * size_t(target.width);
        std::fill(row + x0, row + x1, value);
    }
}

void CRasterizer::ClearColor(const RasterTarget& target, uint32_t pixel)
{
    for (int y = 0; y < target.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(target.topRow + target.pitch * y);
        std::fill(row, row + target.width, pixel);
    }
}

size_t CRasterizer::DrawIndexed(const RasterTarget& target, const RasterState& state, const Screen_Vertex* vertices,
                                size_t vertexCount, const Triangle_Index* triangles, size_t triangleCount)
{
    m_bounds = CRect {};
    if (!target.topRow || target.width <= 0 || target.height <= 0 || !vertices || !triangles)
        return 0;
    const float width = float(target.width), height = float(target.height);
    const bool textured = state.texture && !state.texture->IsEmpty();

    auto corners = [&](size_t i, Corner (&c)[3], uint32_t& flat) {
        const Triangle_Index& ti = triangles[i];
        if (ti.a >= vertexCount || ti.b >= vertexCount || ti.c >= vertexCount)
            return false;
        const Screen_Vertex* v[3] = { &vertices[ti.a], &vertices[ti.b], &vertices[ti.c] };
        for (int k = 0; k < 3; ++k) {
            if (!Finite(*v[k]))
                return false;
            c[k] = FromVertex(*v[k]);
        }
        flat = PackColor(v[0]->color);
        return true;
    };

    if (state.shade == ShadeMode::Wireframe) {
        size_t drawn = 0;
        for (size_t i = 0; i < triangleCount; ++i) {
            Corner c[3];
            uint32_t flat;
            if (!corners(i, c, flat))
                continue;
            ClipTriangle(c, width, height, [&](const Corner* poly, int n) {
                double area = 0;
                for (int k = 0; k < n; ++k) {
                    const Corner& p = poly[k];
                    const Corner& q = poly[(k + 1) % n];
                    area += double(p.x) * q.y - double(q.x) * p.y;
                }
                if (area == 0 || (state.cull == CullMode::CounterClockwise && area < 0)
                    || (state.cull == CullMode::Clockwise && area > 0))
                    return;
                ++drawn;
                for (int k = 0; k < n; ++k)
                    DrawLine(target, state, poly[k], poly[(k + 1) % n]);
            });
        }
        if (drawn)
            m_bounds = CRect { 0, 0, target.width, target.height };
        return drawn;
    }

    // Set-up, in chunks of the triangle list (in parallel with threads).
    const size_t chunkCount = m_threads > 1 ? std::min<size_t>(m_threads * 4, std::max<size_t>(1, triangleCount / 256)) : 1;
    auto& chunks = m_impl->chunks;
    chunks.resize(chunkCount);
    auto setupChunk = [&](size_t k) {
        std::vector<TriSetup>& out = chunks[k];
        out.clear();
        const size_t begin = triangleCount * k / chunkCount, end = triangleCount * (k + 1) / chunkCount;
        for (size_t i = begin; i < end; ++i) {
            Corner c[3];
            uint32_t flat;
            if (!corners(i, c, flat))
                continue;
            ClipTriangle(c, width, height, [&](const Corner* poly, int n) {
                for (int f = 1; f + 1 < n; ++f) {
                    const Corner tri[3] = { poly[0], poly[f], poly[f + 1] };
                    TriSetup t;
                    if (Setup(tri, flat, state, target.width, target.height, t))
                        out.push_back(t);
                }
            });
        }
    };
    if (m_impl->pool)
        m_impl->pool->Run(chunkCount, setupChunk);
    else
        setupChunk(0);

    SpanContext ctx;
    ctx.texture = textured ? state.texture : nullptr;
    ctx.flat = state.shade == ShadeMode::Flat;
    ctx.bilinear = state.bilinear;
    ctx.perspective = state.perspective;
    const SpanFunction span = m_simd ? RasterSpans::SelectWide(ctx) : RasterSpans::Select(ctx);

    // Rows: band b holds rows [b * kBandRows, (b + 1) * kBandRows); worker
    // k takes the bands k, k + n, k + 2n, ...
    const unsigned workers = m_threads;
    auto drawRows = [&](size_t worker) {
        for (const std::vector<TriSetup>& chunk : chunks) {
            for (const TriSetup& t : chunk) {
                for (int y = t.y0; y < t.y1; ++y) {
                    if (workers > 1) {
                        const int band = y / kBandRows;
                        if (unsigned(band) % workers != worker) {
                            // Skip to the first row of this worker's next band.
                            const int nextBand = band + int((worker + workers - unsigned(band) % workers) % workers);
                            y = nextBand * kBandRows - 1;
                            continue;
                        }
                    }
                    int xl, xr;
                    if (!RowSpan(t, y, xl, xr))
                        continue;
                    uint32_t* row = reinterpret_cast<uint32_t*>(target.topRow + target.pitch * y);
                    float* depth = target.depth ? target.depth + size_t(y) * size_t(target.width) : nullptr;
                    span(ctx, t, y, xl, xr, row, depth);
                }
            }
        }
    };
    if (m_impl->pool)
        m_impl->pool->Run(workers, drawRows);
    else
        drawRows(0);

    size_t drawn = 0;
    for (const auto& chunk : chunks) {
        drawn += chunk.size();
        for (const TriSetup& t : chunk)
            m_bounds.Unite(CRect { t.x0, t.y0, t.x1, t.y1 });
    }
    return drawn;
}
