// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CFitReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "face/CFaceBitmapProcessor.h"
#include "face/CHeadOutline.h"
#include "face/CNoseHint.h"
#include "face/CPhotoLevel.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "model/CVArray.h"

namespace {

// A mesh corner placed in a photo's pixel grid: x the column, y the row counted down from the top,
// and depth, where the larger value is nearer and wins in Raster.
struct Projected {
    float x, y, depth;
};

// The mesh drawn orthographically into a photo's pixel grid: per pixel
// whether it is covered, and the nearest surface's texture coordinates.
struct Raster {
    // All four per-pixel arrays are row-major, width * height long, and indexed r * width + c.
    int width = 0, height = 0;
    // Depth starts at minus infinity, so the first triangle to reach a pixel always passes the
    // depth test.
    std::vector<float> depth, u, v;
    // Set for every pixel any triangle touches, including surfaces hidden behind others.
    std::vector<uint8_t> covered;

    // The raster takes the photo's size, so Compare can index mesh and photo pixels with the same
    // index.
    Raster(int w, int h)
        : width(w)
        , height(h)
        , depth(size_t(w) * size_t(h), -std::numeric_limits<float>::infinity())
        , u(size_t(w) * size_t(h), 0)
        , v(size_t(w) * size_t(h), 0)
        , covered(size_t(w) * size_t(h), 0)
    {
    }

    // Pixel (c, r) is sampled at its centre (c + 0.5, r + 0.5).
    void Triangle(const Projected p[3], const float tu[3], const float tv[3])
    {
        // Twice the triangle's signed area, the shared denominator of the barycentric weights; a
        // near-zero value means a degenerate sliver, which is skipped so the weights never divide
        // by zero.
        const float den = (p[1].y - p[2].y) * (p[0].x - p[2].x) + (p[2].x - p[1].x) * (p[0].y - p[2].y);
        if (std::fabs(den) < 1e-9f)
            return;
        const float minX = std::min({ p[0].x, p[1].x, p[2].x }), maxX = std::max({ p[0].x, p[1].x, p[2].x });
        const float minY = std::min({ p[0].y, p[1].y, p[2].y }), maxY = std::max({ p[0].y, p[1].y, p[2].y });
        // Clamps the bounding box to the image; the floor of min - 0.5 reaches the pixel whose
        // centre sits just left of the box, e.g. minX 3.2 gives column 2 (centre 2.5).
        const int c0 = std::max(0, int(std::floor(minX - 0.5f))), c1 = std::min(width - 1, int(std::ceil(maxX)));
        const int r0 = std::max(0, int(std::floor(minY - 0.5f))), r1 = std::min(height - 1, int(std::ceil(maxY)));
        // A small negative tolerance lets a pixel centre lying exactly on an edge shared by two
        // triangles count for both, so no gaps open between neighbours.
        constexpr float kEdge = -1e-5f;
        for (int r = r0; r <= r1; ++r) {
            const float py = float(r) + 0.5f;
            for (int c = c0; c <= c1; ++c) {
                const float px = float(c) + 0.5f;
                // The barycentric weights of the pixel centre; all three are non-negative only
                // inside the triangle.
                const float w0 = ((p[1].y - p[2].y) * (px - p[2].x) + (p[2].x - p[1].x) * (py - p[2].y)) / den;
                const float w1 = ((p[2].y - p[0].y) * (px - p[2].x) + (p[0].x - p[2].x) * (py - p[2].y)) / den;
                const float w2 = 1 - w0 - w1;
                if (w0 < kEdge || w1 < kEdge || w2 < kEdge)
                    continue;
                const size_t i = size_t(r) * size_t(width) + size_t(c);
                const float d = w0 * p[0].depth + w1 * p[1].depth + w2 * p[2].depth;
                // Coverage is marked before the depth test, so a pixel counts as covered even when
                // a nearer surface already owns it.
                covered[i] = 1;
                // Keeps the nearest surface; on equal depth the triangle drawn first keeps its
                // texture coordinates.
                if (d <= depth[i])
                    continue;
                depth[i] = d;
                u[i] = w0 * tu[0] + w1 * tu[1] + w2 * tu[2];
                v[i] = w0 * tv[0] + w1 * tv[1] + w2 * tv[2];
            }
        }
    }
};

// Outermost set columns of row r; false when the row is empty.
bool RowSpan(const std::vector<uint8_t>& set, int width, int r, int& left, int& right)
{
    // Right is written only after a left was found, and the backward scan must then stop at a set
    // column, so both outputs are valid whenever this returns true.
    const uint8_t* row = set.data() + size_t(r) * size_t(width);
    left = -1;
    for (int c = 0; c < width; ++c)
        if (row[c]) {
            left = c;
            break;
        }
    if (left < 0)
        return false;
    for (int c = width - 1; c >= 0; --c)
        if (row[c]) {
            right = c;
            break;
        }
    return true;
}

// The texel the renderer shows for (u, v): nearest, v = 0 the top row,
// both coordinates wrapping.
uint32_t Sample(const CKXDib& texture, float u, float v)
{
    const int w = texture.GetWidth(), h = texture.GetHeight();
    // The double modulo wraps negatives: u = -0.25 with w = 256 gives floor -64, -64 % 256 = -64,
    // then +256 and % 256 gives column 192.
    const int c = ((int(std::floor(u * float(w))) % w) + w) % w;
    const int r = ((int(std::floor(v * float(h))) % h) + h) % h;
    return CFaceBitmapProcessor().GetPixelColor(texture, c, r);
}

// The pixels of a silhouette's outline between rows top and bottom: head
// pixels with background beside or above them (the band's bottom edge, where
// the neck is cut off, is no outline).
template <typename InsideFn>
std::vector<std::pair<int, int>> OutlinePixels(int width, int top, int bottom, InsideFn inside)
{
    std::vector<std::pair<int, int>> outline;
    for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < width; ++c) {
            if (!inside(c, r))
                continue;
            // Every head pixel in the top row counts as outline; in the bottom row only pixels
            // with background to either side count, so the neck cut adds no outline.
            const bool edge = c == 0 || c == width - 1 || !inside(c - 1, r) || !inside(c + 1, r) || r == top
                || !inside(c, r - 1) || (r < bottom && !inside(c, r + 1));
            if (edge)
                outline.emplace_back(c, r);
        }
    return outline;
}

// How far each outline lies from the other, both ways: for every outline
// pixel the distance to the nearest pixel of the other outline; the largest
// and the mean of them all.
void OutlineDistance(const std::vector<std::pair<int, int>>& a, const std::vector<std::pair<int, int>>& b, double& worst,
    double& mean)
{
    // An empty outline on either side leaves both results at zero.
    worst = mean = 0;
    if (a.empty() || b.empty())
        return;
    double sum = 0;
    auto oneWay = [&](const std::vector<std::pair<int, int>>& from, const std::vector<std::pair<int, int>>& to) {
        for (const auto& [c, r] : from) {
            // A brute-force nearest search over integer squared distances, costing the product of
            // the two outline sizes; this is why the caller asks for it explicitly.
            long long best = std::numeric_limits<long long>::max();
            for (const auto& [tc, tr] : to) {
                const long long dc = tc - c, dr = tr - r;
                best = std::min(best, dc * dc + dr * dr);
            }
            const double d = std::sqrt(double(best));
            worst = std::max(worst, d);
            sum += d;
        }
    };
    oneWay(a, b);
    oneWay(b, a);
    // The mean runs over the pixels of both directions together, so the larger outline weighs
    // more.
    mean = sum / double(a.size() + b.size());
}

// Scores one view over rows top to bottom: overlap of photo and mesh as intersection over union,
// per-row left and right edge deviation, and texture PSNR where both cover a pixel.
void Compare(const CHeadOutline& photo, const Raster& mesh, const CKXDib& texture, int top, int bottom, bool outline,
    CFitReport::View& out)
{
    const CFaceBitmapProcessor bp;
    long long both = 0, either = 0, colours = 0;
    double squares = 0, deviation = 0, worst = 0;
    int sides = 0;
    // The band is clamped to the photo's rows; the raster has the photo's size, so indices stay in
    // range.
    top = std::max(top, 0);
    bottom = std::min(bottom, photo.Height() - 1);
    for (int r = top; r <= bottom; ++r) {
        for (int c = 0; c < photo.Width(); ++c) {
            const size_t i = size_t(r) * size_t(photo.Width()) + size_t(c);
            const bool a = photo.Inside(c, r), b = mesh.covered[i] != 0;
            both += a && b;
            either += a || b;
            if (!a || !b)
                continue;
            const uint32_t p = bp.GetPixelColor(photo.Masked(), c, r);
            const uint32_t t = Sample(texture, mesh.u[i], mesh.v[i]);
            // Only the three low bytes are compared, so the top byte never affects the colour
            // error.
            for (int shift = 0; shift < 24; shift += 8) {
                const double d = double((p >> shift) & 0xff) - double((t >> shift) & 0xff);
                squares += d * d;
            }
            colours += 3;
        }
        int ml = 0, mr = -1;
        const int pl = photo.Left(r), pr = photo.Right(r);
        // A negative Left marks a row in which the photo shows no head.
        const bool inPhoto = pl >= 0;
        const bool inMesh = RowSpan(mesh.covered, mesh.width, r, ml, mr);
        if (!inPhoto && !inMesh)
            continue;
        double dl, dr;
        if (inPhoto && inMesh) {
            dl = std::abs(pl - ml);
            dr = std::abs(pr - mr);
        } else {
            // A row one of them misses entirely: the whole other span is off.
            dl = dr = inPhoto ? (pr - pl + 1) / 2.0 : (mr - ml + 1) / 2.0;
        }
        deviation += dl + dr;
        worst = std::max({ worst, dl, dr });
        sides += 2;
    }
    // Every outline pixel against every other: only when asked for.
    out.outlineMax = out.outlineMean = 0;
    if (outline) {
        const auto photoOutline = OutlinePixels(photo.Width(), top, bottom, [&](int c, int r) { return photo.Inside(c, r); });
        const auto meshOutline = OutlinePixels(mesh.width, top, bottom,
            [&](int c, int r) { return mesh.covered[size_t(r) * size_t(mesh.width) + size_t(c)] != 0; });
        OutlineDistance(photoOutline, meshOutline, out.outlineMax, out.outlineMean);
    }
    // No covered pixel at all gives 0 rather than a division by zero.
    out.iou = either ? double(both) / double(either) : 0;
    out.contourMean = sides ? deviation / sides : 0;
    out.contourMax = worst;
    const double mse = colours ? squares / double(colours) : 0;
    // A mean square error of 100 gives 10 * log10(650.25), about 28.1 dB; zero error or no overlap
    // reports 99.
    out.psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
    out.bandTop = top;
    out.bandBottom = bottom;
}

} // namespace

// Validates the inputs, then draws the mesh into both photos, scores each view, and measures the
// crown and the nose tip; on failure m_error says why and false is returned.
bool CFitReport::Measure(const CKXDib& front, const CKXDib& side, const C3DObject& object, const float offset[3],
    const CKXDib& texture, const CNoseHint* nose)
{
    m_error.clear();
    m_noseTip = -1;
    // Only non-empty 32-bit images are accepted, both for the photos and for the texture.
    auto usable = [](const CKXDib& image) { return !image.IsEmpty() && image.GetBitsPerPixel() == 32; };
    if (!usable(front) || !usable(side)) {
        m_error = "the project has no usable front and side photos";
        return false;
    }
    if (!usable(texture)) {
        m_error = "the project has no texture";
        return false;
    }
    const auto& positions = object.BasePositions();
    const auto& screen = object.ScreenVertices();
    const auto& indices = object.TriangleIndices();
    // Texture coordinates are read from screen[k] for every position k, so the screen array must
    // be at least as long as the positions.
    if (indices.GetSize() == 0 || positions.GetSize() == 0 || screen.GetSize() < positions.GetSize()) {
        m_error = "the project holds no head";
        return false;
    }
    const CKXDib& frontShown = m_againstFront ? *m_againstFront : front;
    const CKXDib& sideShown = m_againstSide ? *m_againstSide : side;
    if (!usable(frontShown) || !usable(sideShown)) {
        m_error = "the photos to measure against are not usable";
        return false;
    }
    // The mesh is placed from the build's photos, so any photos compared against it must share
    // their pixel grid.
    if (frontShown.GetWidth() != front.GetWidth() || frontShown.GetHeight() != front.GetHeight()
        || sideShown.GetWidth() != side.GetWidth() || sideShown.GetHeight() != side.GetHeight()) {
        m_error = "the photos to measure against differ in size from the project's";
        return false;
    }
    // The builder stands a leaning front photo upright before it reads it;
    // other photos are turned as the build's were.
    CPhotoLevel level;
    // The level is measured from the build's front photo only, and that same level turns both
    // front images, so they stay aligned.
    if (m_levelFront)
        level.Measure(front);
    CKXDib upright, uprightShown;
    if (!level.Level(front, upright) || !level.Level(frontShown, uprightShown)) {
        m_error = "the front photo could not be stood upright";
        return false;
    }
    CHeadOutline builtFront, builtSide, frontPhoto, sidePhoto;
    if (!builtFront.Make(upright) || !builtSide.Make(side) || !frontPhoto.Make(uprightShown) || !sidePhoto.Make(sideShown)) {
        m_error = "a photo shows no head (nothing but background)";
        return false;
    }
    // The mesh lies where the builder put it: about the centres of the
    // photos it was built from.
    const CFaceBitmapProcessor bp;
    // The centres come from the build's photos, not the compared ones, since the mesh was
    // positioned about them.
    const float cF = float(bp.FindCenterColumn(builtFront.Masked())), cS = float(bp.FindCenterColumn(builtSide.Masked()));
    const float hF = float(front.GetHeight()), hS = float(side.GetHeight());
    // For example, hF 800 and hS 400 give a ratio of 2, so a mesh height y = 300 lands on side row
    // 400 - 150 = 250.
    const float ratio = hF / hS;

    Raster frontMesh(frontPhoto.Width(), frontPhoto.Height()), sideMesh(sidePhoto.Width(), sidePhoto.Height());
    float topY = -std::numeric_limits<float>::infinity();
    const size_t vertices = positions.GetSize();
    std::vector<float> px(vertices), py(vertices), pz(vertices);
    for (size_t k = 0; k < vertices; ++k) {
        px[k] = positions[k].x + offset[0];
        py[k] = positions[k].y + offset[1];
        pz[k] = positions[k].z + offset[2];
        topY = std::max(topY, py[k]);
    }
    for (size_t t = 0; t < indices.GetSize(); ++t) {
        const uint16_t corner[3] = { indices[t].a, indices[t].b, indices[t].c };
        // Triangles with a corner index past the vertex list are skipped.
        if (corner[0] >= vertices || corner[1] >= vertices || corner[2] >= vertices)
            continue;
        Projected f[3], s[3];
        float tu[3], tv[3];
        for (int n = 0; n < 3; ++n) {
            const size_t k = corner[n];
            // Mesh y is the height above the bottom row, so the photo row is hF - y; depth is z,
            // which grows toward the face.
            f[n] = { cF + px[k], hF - py[k], pz[k] };
            // The side photo faces left, so forward (larger z) means a smaller column; the mesh x
            // serves as depth.
            s[n] = { cS - pz[k] / ratio, hS - py[k] / ratio, px[k] };
            tu[n] = screen[k].u;
            tv[n] = screen[k].v;
        }
        frontMesh.Triangle(f, tu, tv);
        sideMesh.Triangle(s, tu, tv);
    }

    const int frontTop = frontPhoto.Top(), sideTop = sidePhoto.Top();
    // Both views end at the front photo's neck row, scaled by the ratio for the side photo.
    const int neck = frontPhoto.Neck();
    Compare(frontPhoto, frontMesh, texture, frontTop, neck, m_outlineDistance, m_front);
    Compare(sidePhoto, sideMesh, texture, sideTop, int(std::lround(float(neck) / ratio)), m_outlineDistance, m_side);

    // The crown: the mesh's top against each photo's first head row.
    m_crown = std::max(std::fabs((hF - topY) - float(frontTop)), std::fabs((hS - topY / ratio) - float(sideTop)));

    CVArray points;
    // Point 4 is the tip; the search band spans the side rows of points 0 and 2, widened by 5
    // pixels each way.
    if (nose && nose->GetPoints(points, 0, front.GetHeight(), side.GetHeight()) && points.GetSize() >= 5) {
        const float tipX = points[4].z, tipY = points[4].sideY;
        const float from = std::min(points[0].sideY, points[2].sideY) - 5;
        const float to = std::max(points[0].sideY, points[2].sideY) + 5;
        // The most forward column, then of the points within half a pixel
        // of it (a flat-fronted nose has many) the one nearest the tip.
        float best = std::numeric_limits<float>::infinity();
        // The smallest side column within the band is the most forward mesh point.
        for (size_t k = 0; k < vertices; ++k) {
            const float sy = hS - py[k] / ratio;
            if (sy >= from && sy <= to)
                best = std::min(best, cS - pz[k] / ratio);
        }
        double nearest = std::numeric_limits<double>::infinity();
        for (size_t k = 0; k < vertices; ++k) {
            const float sx = cS - pz[k] / ratio, sy = hS - py[k] / ratio;
            if (sy >= from && sy <= to && sx <= best + 0.5f)
                nearest = std::min(nearest, std::hypot(double(sx - tipX), double(sy - tipY)));
        }
        // With no vertex in the band, nearest stays infinite and m_noseTip keeps its -1.
        if (std::isfinite(nearest))
            m_noseTip = nearest;
    }
    return true;
}

// Takes the centre of the description's bounding box, grown to hold the origin: x from -100 to 80
// gives -10, and y from 40 to 500 becomes 0 to 500, giving 250.
void CFitReport::CentreOffset(const CFaceDescription& description, float offset[3])
{
    // The object's box always holds the origin (C3DObject::ComputeBounds).
    float lo[3] = { 0, 0, 0 }, hi[3] = { 0, 0, 0 };
    // Missing rows are skipped rather than ending the scan.
    for (int r = 0; r < description.RowCount(); ++r) {
        const CFaceDescription::Row* row = description.GetRow(r);
        if (!row)
            continue;
        for (const CFaceTriangle& t : *row)
            for (const CVertex& c : t.corners) {
                const float p[3] = { c.x, c.y, c.z };
                for (int k = 0; k < 3; ++k)
                    lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
            }
    }
    for (int k = 0; k < 3; ++k)
        offset[k] = lo[k] + (hi[k] - lo[k]) * 0.5f;
}

// The key set is fixed; the outline fields appear only when outline distances were measured, and a
// nose tip that was not found is written as null.
std::string CFitReport::Json() const
{
    auto view = [this](const View& v) {
        char text[300];
        std::snprintf(text, sizeof text, "{\"iou\": %.4f, \"contour_max_px\": %.2f, \"contour_mean_px\": %.3f", v.iou,
            v.contourMax, v.contourMean);
        std::string out = text;
        if (m_outlineDistance) {
            std::snprintf(text, sizeof text, ", \"outline_max_px\": %.2f, \"outline_mean_px\": %.3f", v.outlineMax,
                v.outlineMean);
            out += text;
        }
        std::snprintf(text, sizeof text, ", \"texture_psnr_db\": %.2f}", v.psnr);
        return out + text;
    };
    char tail[120];
    if (HasNoseTip())
        std::snprintf(tail, sizeof tail, "\"nose_tip_px\": %.2f, \"crown_px\": %.2f}", m_noseTip, m_crown);
    else
        std::snprintf(tail, sizeof tail, "\"nose_tip_px\": null, \"crown_px\": %.2f}", m_crown);
    return "{\"front\": " + view(m_front) + ", \"side\": " + view(m_side) + ", " + tail;
}
