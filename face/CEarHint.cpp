// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CEarHint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

namespace {

constexpr uint32_t kSchema = 2;
// Outlines stored under the first schema are not used any more: they are
// read past and dropped.
constexpr uint32_t kDroppedSchema = 1;

} // namespace

void CEarHint::Store(CArchiveWriter& ar)
{
    CHint::Store(ar);
    ar.WriteDword(kSchema);
}

void CEarHint::Load(CArchiveReader& ar)
{
    CHint::Load(ar);
    if (ar.ReadDword() == kDroppedSchema)
        Reset();
}

void CEarHint::InitFromRects(const CRect& front, const CRect& side)
{
    Clear();
    // The front box is half as wide as it is tall and is anchored at the top-left of front;
    // front.right is not used. For example, front = (100, 50, 180, 150) gives h = 100 and corners
    // from (100, 50) to (150, 150).
    const int h = front.Height();
    const float l = float(front.left), t = float(front.top);
    const float r = float(front.left + h / 2), b = float(front.top + h);
    auto points = std::make_unique<CVArray>();
    // The front quadrilateral: x, y, no depth, side-view y as y.
    for (const auto& [x, y] : { std::pair { l, t }, { r, t }, { r, b }, { l, b } })
        points->Add(CVertex(x, y, 0, y, 0, 0, 0, 0, 0));
    // The side pentagon: z and side-view y only.
    const int third = side.Height() / 3;
    // With side = (0, 0, 60, 90), third = 30 and midZ = 30, so the pentagon runs (0,30), (30,0),
    // (60,30), (30,90), (0,60) in z and side-view y.
    const int midZ = side.left + side.Width() / 2;
    for (const auto& [z, sy] : { std::pair { side.left, side.top + third }, { midZ, side.top },
                                 { side.right, side.top + third }, { midZ, side.bottom },
                                 { side.left, side.bottom - third } })
        points->Add(CVertex(0, 0, float(z), float(sy), 0, 0, 0, 0, 0));
    SetPointList(std::move(points));
    // This is cleared after SetPointList, so a freshly made default outline counts as unmodified.
    m_modified = 0;
}

int CEarHint::MovePoint(int index, const CVertex& delta)
{
    // If the base move refuses, the linked point stays where it is and 0 is returned.
    if (!CHint::MovePoint(index, delta))
        return 0;
    int linked = -1;
    if (index == 0 || index == 5)
        linked = 4;
    else if (index == 3 || index == 6)
        linked = 7;
    if (linked >= 0) {
        CVertex d = delta;
        // Only x, z and sideY of the linked point follow; its y is left unchanged.
        d.y = 0;
        (*m_points)[size_t(linked)] += d;
    }
    return 1;
}

int CEarHint::CopySideOutline(const CEarHint& other)
{
    // Copying from itself, or when either hint is unusable, returns 0 and leaves every point
    // unchanged.
    if (&other == this || !IsUsable() || !other.IsUsable())
        return 0;
    // When the lists differ in size, only the shared leading points are copied.
    const size_t n = std::min(m_points->GetSize(), other.m_points->GetSize());
    for (size_t i = 0; i < n; ++i) {
        (*m_points)[i].z = (*other.m_points)[i].z;
        (*m_points)[i].sideY = (*other.m_points)[i].sideY;
    }
    m_sideAngle = other.m_sideAngle;
    m_modified = 1;
    return 1;
}

std::vector<int> CEarHint::ViewPoints(bool side) const
{
    return side ? std::vector<int> { 4, 5, 6, 7, 8 } : std::vector<int> { 0, 1, 2, 3 };
}

void CEarHint::DrawFront(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const
{
    CHintPoint v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = ToView(points[size_t(i)], false, view, image);
    // The modulo joins corner 3 back to corner 0, which closes the quadrilateral.
    for (int i = 0; i < 4; ++i)
        canvas.Line(v[i].x, v[i].y, v[(i + 1) % 4].x, v[(i + 1) % 4].y);
    for (const CHintPoint& p : v)
        DrawHandle(canvas, p);
}

void CEarHint::DrawSide(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const
{
    CHintPoint v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = ToView(points[size_t(i) + 4], true, view, image);
    for (const CHintPoint& p : v)
        DrawHandle(canvas, p);
    // Each segment bends around a corner made of one anchor's z and the
    // other's height, so the ear reads as a rounded pentagon; the last one
    // (back to the start) is straight.
    auto z = [&](int i) { return std::round(points[size_t(i)].z); };
    auto h = [&](int i) { return std::round(points[size_t(i)].sideY); };
    const CHintPoint corners[5] = {
        ToView(z(4), h(5), view, image),
        ToView(z(6), h(5), view, image),
        ToView(z(6), h(7), view, image),
        ToView(z(8), h(7), view, image),
        { (v[4].x + v[0].x) / 2, (v[4].y + v[0].y) / 2 },
    };
    // The chain is the start point followed by three points per segment, 1 + 3 * 5 = 16 in all.
    std::vector<CHintPoint> chain { v[0] };
    for (int i = 0; i < 5; ++i) {
        const CHintPoint a = v[i], b = v[(i + 1) % 5], c = corners[i];
        // This gives the exact cubic form of a quadratic curve through corner c. The first control
        // point lies two thirds of the way from a to c, and the second one third of the way from c
        // to b.
        chain.push_back({ a.x + 2 * (c.x - a.x) / 3, a.y + 2 * (c.y - a.y) / 3 });
        chain.push_back({ c.x + (b.x - c.x) / 3, c.y + (b.y - c.y) / 3 });
        chain.push_back(b);
    }
    canvas.PolyBezier(chain);
}
