// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CTextureBake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "face/BandCorners.h"
#include "face/CPhotoBalance.h"
#include "base/CProgressSink.h"
#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "model/CFaceDescription.h"

namespace {

constexpr int kColumns = 64;
constexpr int kShellTriangles = 2 * kColumns;
// How often the normals the photos' shares follow are evened over their
// neighbours (each pass reaches one ring and one column further).
constexpr int kNormalPasses = 4;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct Colour {
    float r = 0, g = 0, b = 0;
    bool valid = false;
};

// The photo's colour at a point between pixel centres (x right, y up from
// the bottom, both in pixel edges), blending the head pixels among the four
// round it; invalid where background outweighs the head there.
Colour Sample(const CKXDib& photo, float x, float y)
{
    const float cx = x - 0.5f, cy = y - 0.5f;
    const int x0 = int(std::floor(cx)), y0 = int(std::floor(cy));
    const float fx = cx - float(x0), fy = cy - float(y0);
    const int w = photo.GetWidth(), h = photo.GetHeight();
    Colour out;
    float total = 0;
    for (int k = 0; k < 4; ++k) {
        const int px = x0 + (k & 1), py = y0 + (k >> 1);
        const float weight = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        if (weight <= 0 || px < 0 || py < 0 || px >= w || py >= h)
            continue;
        // Memory rows run from the bottom: the bottom edge is y = 0.
        const uint32_t quad = reinterpret_cast<const uint32_t*>(photo.GetRow(py))[px];
        if (CBitmapProcessor::IsMask(quad))
            continue;
        out.b += weight * float(quad & 0xff);
        out.g += weight * float((quad >> 8) & 0xff);
        out.r += weight * float((quad >> 16) & 0xff);
        total += weight;
    }
    if (total < 0.5f)
        return {};
    out.r /= total, out.g /= total, out.b /= total;
    out.valid = true;
    return out;
}

// The shell corner grid's point: ring row (0 = the crown's) and column.
struct GridCorner {
    int ring = 0, column = 0;
};

// How far from squarely the photos see a surface (0 to 1) whose cosine
// toward the photo it was read in is c: none down to kSquare, all from
// kGrazing on.
constexpr float kSquare = 0.5f, kGrazing = 0.15f;

float Grazing(float c) { return std::clamp((kSquare - c) / (kSquare - kGrazing), 0.0f, 1.0f); }

// Where a photo sees the surface at a grazing angle (the back of the head
// in the profile, the crown in both), a photo row is drawn out across many
// texels and the rows next to it differ: horizontal streaks. There each
// texel becomes the mean of the texels round it, over as many either way
// (up to `reach`) as its grazing asks for; texels seen squarely stay as
// painted. One pass along the rows (which wrap round the head), then one
// along the columns.
void SmoothGrazing(CKXDib& texture, const std::vector<float>& grazing, int reach)
{
    const int size = texture.GetWidth();
    if (reach < 1)
        return;
    // Texel (x, i) of a line: its place in memory and in the grazing map
    // (memory row m is texel row size - 1 - m).
    std::vector<uint32_t> line(static_cast<size_t>(size));
    std::vector<double> sums(static_cast<size_t>(3 * size + 3));
    for (int pass = 0; pass < 2; ++pass) {
        const bool across = pass == 0;
        for (int k = 0; k < size; ++k) {
            auto texel = [&](int n) -> uint32_t& {
                const int x = across ? n : k, m = across ? k : n;
                return reinterpret_cast<uint32_t*>(texture.GetRow(m))[x];
            };
            auto graze = [&](int n) {
                const int x = across ? n : k, m = across ? k : n;
                return grazing[size_t(size - 1 - m) * size_t(size) + size_t(x)];
            };
            for (int n = 0; n < size; ++n)
                line[size_t(n)] = texel(n);
            for (int n = 0; n < size; ++n)
                for (int c = 0; c < 3; ++c)
                    sums[size_t(n + 1) * 3 + size_t(c)] = sums[size_t(n) * 3 + size_t(c)] + double((line[size_t(n)] >> (8 * c)) & 0xff);
            // The sum of channel c over [a, b], the rows wrapping round.
            auto sum = [&](int a, int b, int c) {
                double total = 0;
                while (a < 0)
                    total += sums[size_t(size) * 3 + size_t(c)] - sums[size_t(size + a) * 3 + size_t(c)], a = 0;
                while (b >= size)
                    total += sums[size_t(b - size + 1) * 3 + size_t(c)], b = size - 1;
                return total + sums[size_t(b + 1) * 3 + size_t(c)] - sums[size_t(a) * 3 + size_t(c)];
            };
            for (int n = 0; n < size; ++n) {
                const int r = std::min(int(std::lround(graze(n) * float(reach))), size / 2 - 1);
                if (r <= 0)
                    continue;
                int a = n - r, b = n + r;
                if (!across)
                    a = std::max(a, 0), b = std::min(b, size - 1);
                uint32_t out = line[size_t(n)] & 0xff000000u;
                for (int c = 0; c < 3; ++c) {
                    const double mean = sum(a, b, c) / double(b - a + 1);
                    out |= uint32_t(std::clamp(int(std::lround(mean)), 0, 255)) << (8 * c);
                }
                texel(n) = out;
            }
        }
    }
}

// The grid's normals made unit long, then evened over their neighbours
// (weights 1 2 1 along the rings, which wrap, and across them) `passes`
// times. The photos' shares follow them. The sums of the triangles' normals
// are as long as the triangles are large, and the rings' spacing and shape
// change from the face to the jaw and the neck: a texel's normal taken
// between two such sums leaned toward the longer, and the shares bent at
// every ring, a faint line across the cheek where the two photos differ.
void SmoothNormals(std::vector<Vec3>& normals, int rings, int passes)
{
    for (Vec3& n : normals) {
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length > 0)
            n.x /= length, n.y /= length, n.z /= length;
    }
    std::vector<Vec3> along(normals.size());
    auto at = [](std::vector<Vec3>& grid, int g, int c) -> Vec3& {
        return grid[size_t(g) * kColumns + size_t((c + kColumns) % kColumns)];
    };
    for (int pass = 0; pass < passes; ++pass) {
        for (int g = 0; g < rings; ++g)
            for (int c = 0; c < kColumns; ++c) {
                const Vec3 &a = at(normals, g, c - 1), &b = at(normals, g, c), &d = at(normals, g, c + 1);
                at(along, g, c) = { a.x + 2 * b.x + d.x, a.y + 2 * b.y + d.y, a.z + 2 * b.z + d.z };
            }
        for (int g = 0; g < rings; ++g)
            for (int c = 0; c < kColumns; ++c) {
                const Vec3 &a = at(along, std::max(g - 1, 0), c), &b = at(along, g, c);
                const Vec3& d = at(along, std::min(g + 1, rings - 1), c);
                at(normals, g, c) = { (a.x + 2 * b.x + d.x) / 16, (a.y + 2 * b.y + d.y) / 16, (a.z + 2 * b.z + d.z) / 16 };
            }
    }
}

} // namespace

float CTextureBake::FrontWeight(float nx, float nz)
{
    const float angle = std::atan2(std::fabs(nx), nz) * 57.29578f;
    const float t = std::clamp((kSideOnly - angle) / (kSideOnly - kFrontOnly), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

bool CTextureBake::Paint(const CFaceDescription& description, const CKXDib& front, const CKXDib& side, CKXDib& texture,
    uint32_t& fallback, CProgressSink* progress, bool balance)
{
    const int rows = description.RowCount();
    const int size = texture.GetWidth();
    if (rows == 0 || size < kColumns || texture.GetHeight() != size || texture.GetBitsPerPixel() != 32
        || front.GetBitsPerPixel() != 32 || side.GetBitsPerPixel() != 32)
        return false;
    const int block = size / kColumns;

    // Which grid corner each corner of a row's shell triangle n is, as the
    // mesh lays the texture on them (the strip's diagonals alternate with
    // the row).
    int index[2][4][3];
    bool upper[2][4][3];
    BandCorners(false, 0, 1, 2, 0, 1, 2, index[0], upper[0]);
    BandCorners(true, 0, 1, 2, 0, 1, 2, index[1], upper[1]);
    auto corner = [&](int r, int n, int c) {
        const int k = n % 4, odd = r % 2;
        return GridCorner { r + (upper[odd][k][c] ? 0 : 1), n / 4 * 2 + index[odd][k][c] };
    };

    // Normals at the grid's corners (area-weighted face normals), so the
    // blend does not change from one triangle to the next.
    std::vector<Vec3> normals(size_t(rows + 1) * kColumns);
    for (int r = 0; r < rows; ++r) {
        const CFaceDescription::Row* row = description.GetRow(r);
        if (!row || row->size() < size_t(kShellTriangles))
            continue;
        for (int n = 0; n < kShellTriangles; ++n) {
            const CVertex* p = (*row)[size_t(n)].corners;
            const Vec3 a { p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z };
            const Vec3 b { p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z };
            const Vec3 f { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
            for (int c = 0; c < 3; ++c) {
                const GridCorner g = corner(r, n, c);
                Vec3& s = normals[size_t(g.ring) * kColumns + size_t(g.column % kColumns)];
                s.x += f.x, s.y += f.y, s.z += f.z;
            }
        }
    }
    // The normals' sign: the shell's winding is whatever the builder made
    // it; a ring's normals point away from its middle.
    double outward = 0;
    for (int r = 0; r < rows; ++r) {
        const CFaceDescription::Row* row = description.GetRow(r);
        if (!row || row->size() < size_t(kShellTriangles))
            continue;
        for (int n = 0; n < kShellTriangles; ++n) {
            const CVertex& p = (*row)[size_t(n)].corners[0];
            const GridCorner g = corner(r, n, 0);
            const Vec3& s = normals[size_t(g.ring) * kColumns + size_t(g.column % kColumns)];
            outward += s.x * p.x + s.z * p.z;
        }
    }
    const double sign = outward < 0 ? -1 : 1;
    SmoothNormals(normals, rows + 1, kNormalPasses);

    // Texel (x, i): where its point lies in each photo, the colours there,
    // which way its surface faces and the front photo's share.
    struct Look {
        Colour f, s;
        Vec3 nrm;
        float wf = 0;
        bool flat = false;
    };
    auto look = [&](int i, int x, const CFaceDescription::Row& row, Look& out) {
        const float t = (float(i) + 0.5f) * float(rows) / float(size);
        const int r = std::clamp(int(t), 0, rows - 1);
        const float along = std::clamp(t - float(r), 0.0f, 1.0f);
        const int j = std::min(x / block, kColumns - 1);
        const float across = (float(x - j * block) + 0.5f) / float(block);
        // The cell's two triangles; the texel in the one it lies in (or
        // nearest to, on a shared edge).
        const int n0 = j / 2 * 4 + (j % 2) * 2;
        float best = -1e9f, w[3] = { 0, 0, 0 };
        int chosen = n0;
        for (int n = n0; n < n0 + 2; ++n) {
            float px[3], py[3];
            for (int c = 0; c < 3; ++c) {
                const GridCorner g = corner(r, n, c);
                px[c] = float(g.column - j);
                py[c] = float(g.ring - r);
            }
            const float den = (py[1] - py[2]) * (px[0] - px[2]) + (px[2] - px[1]) * (py[0] - py[2]);
            if (std::fabs(den) < 1e-9f)
                continue;
            const float w0 = ((py[1] - py[2]) * (across - px[2]) + (px[2] - px[1]) * (along - py[2])) / den;
            const float w1 = ((py[2] - py[0]) * (across - px[2]) + (px[0] - px[2]) * (along - py[2])) / den;
            const float w2 = 1 - w0 - w1;
            const float worst = std::min({ w0, w1, w2 });
            if (worst > best) {
                best = worst, chosen = n;
                w[0] = w0, w[1] = w1, w[2] = w2;
            }
        }
        const CVertex* tc = row[size_t(chosen)].corners;
        float fu = 0, fv = 0, su = 0, sv = 0;
        out.nrm = {};
        for (int c = 0; c < 3; ++c) {
            fu += w[c] * tc[c].u, fv += w[c] * tc[c].v;
            su += w[c] * tc[c].f[1], sv += w[c] * tc[c].f[2];
            const GridCorner g = corner(r, chosen, c);
            const Vec3& s = normals[size_t(g.ring) * kColumns + size_t(g.column % kColumns)];
            out.nrm.x += w[c] * s.x, out.nrm.y += w[c] * s.y, out.nrm.z += w[c] * s.z;
        }
        out.f = Sample(front, fu * float(front.GetWidth()), fv * float(front.GetHeight()));
        out.s = Sample(side, su * float(side.GetWidth()), sv * float(side.GetHeight()));
        out.flat = std::hypot(out.nrm.x, out.nrm.z) < 1e-9;
        out.wf = out.flat ? (tc[0].f[0] == 1.0f ? 1.0f : 0.0f) : FrontWeight(float(sign * out.nrm.x), float(sign * out.nrm.z));
        if (!out.f.valid)
            out.wf = 0;
        else if (!out.s.valid)
            out.wf = 1;
    };
    auto shellRow = [&](int i) -> const CFaceDescription::Row* {
        const int r = std::clamp(int((float(i) + 0.5f) * float(rows) / float(size)), 0, rows - 1);
        const CFaceDescription::Row* row = description.GetRow(r);
        return row && row->size() >= size_t(kShellTriangles) ? row : nullptr;
    };

    // Evening the photos' colours: where both see the surface, each texel
    // of every fourth row and column counts as much as the two photos share
    // it.
    std::array<double, 3> frontGain { 1, 1, 1 }, sideGain { 1, 1, 1 };
    if (balance) {
        std::array<double, 3> f {}, s {};
        for (int i = 0; i < size; i += 4)
            if (const CFaceDescription::Row* row = shellRow(i))
                for (int x = 0; x < size; x += 4) {
                    Look l;
                    look(i, x, *row, l);
                    if (!l.f.valid || !l.s.valid || l.flat)
                        continue;
                    const double k = double(l.wf * (1 - l.wf));
                    f[0] += k * l.f.r, f[1] += k * l.f.g, f[2] += k * l.f.b;
                    s[0] += k * l.s.r, s[1] += k * l.s.g, s[2] += k * l.s.b;
                }
        CPhotoBalance::EvenGains(f, s, frontGain, sideGain);
    }

    const CBitmapProcessor bp;
    std::vector<float> grazing(size_t(size) * size_t(size), 0.0f);
    for (int i = 0; i < size; ++i) {
        if (progress && i % 64 == 0)
            progress->SetPos(45 + 20 * i / size);
        const CFaceDescription::Row* row = shellRow(i);
        for (int x = 0; x < size; ++x) {
            uint32_t colour = fallback;
            Look l;
            if (row)
                look(i, x, *row, l);
            if (l.f.valid || l.s.valid) {
                const float wf = l.wf;
                auto mix = [&](float a, double ga, float b, double gb) {
                    return uint32_t(std::clamp(int(std::lround(wf * a * ga + (1 - wf) * b * gb)), 0, 255));
                };
                colour = mix(l.f.r, frontGain[0], l.s.r, sideGain[0]) | mix(l.f.g, frontGain[1], l.s.g, sideGain[1]) << 8
                         | mix(l.f.b, frontGain[2], l.s.b, sideGain[2]) << 16;
                fallback = colour;
                if (!l.flat) {
                    // How squarely the photos it was read in see the point:
                    // the front looks along z, the profile along x (either
                    // side, mirrored).
                    const Vec3& n = l.nrm;
                    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                    const float cf = float(std::max(0.0, sign * n.z / length));
                    const float cs = float(std::fabs(n.x) / length);
                    grazing[size_t(i) * size_t(size) + size_t(x)] = Grazing(wf * cf + (1 - wf) * cs);
                }
            }
            bp.SetPixelColor(texture, x, size - 1 - i, 0xff000000 | (colour & 0xffffff));
        }
    }
    SmoothGrazing(texture, grazing, size / kColumns);
    return true;
}
