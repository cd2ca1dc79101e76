// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CNoseHint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

namespace {

// The schema is written after the hint record; Load only compares what it reads against
// kDroppedSchema.
constexpr uint32_t kSchema = 2;
// Outlines stored under the first schema are not used any more: they are
// read past and dropped.
constexpr uint32_t kDroppedSchema = 1;

} // namespace

// Store writes the base hint record and then the schema dword. Load reads them back in the same
// order, so the two must stay in step.
void CNoseHint::Store(CArchiveWriter& ar)
{
    CHint::Store(ar);
    ar.WriteDword(kSchema);
}

void CNoseHint::Load(CArchiveReader& ar)
{
    CHint::Load(ar);
    // A schema 1 outline is first read in full by CHint::Load and only then reset. Any other
    // stored value keeps the loaded points.
    if (ar.ReadDword() == kDroppedSchema)
        Reset();
}

void CNoseHint::InitFromRects(const CRect& front, const CRect& side)
{
    Clear();
    // The halving is done in integers before the conversion, so an odd sum rounds toward zero:
    // left 10 and right 15 give 12.
    const float fx = float((front.left + front.right) / 2);
    const float sz = float((side.left + side.right) / 2);
    // This is a third of the height up from the bottom, in integer pixels: bottom 300 and height
    // 90 give 270.
    const float f3 = float(front.bottom - front.Height() / 3);
    const float s3 = float(side.bottom - side.Height() / 3);
    auto points = std::make_unique<CVArray>();
    // front x, front y, z, side-view y
    points->Add(CVertex(fx, float(front.top), sz, float(side.top), 0, 0, 0, 0, 0));
    points->Add(CVertex(float(front.right), f3, sz, float(side.bottom), 0, 0, 0, 0, 0));
    points->Add(CVertex(fx, float(front.bottom), sz, float(side.bottom), 0, 0, 0, 0, 0));
    points->Add(CVertex(float(front.left), f3, sz, s3, 0, 0, 0, 0, 0));
    points->Add(CVertex(fx, f3, float(side.left), s3, 0, 0, 0, 0, 0));
    SetPointList(std::move(points));
}

int CNoseHint::SetPointPosition(int index, float first, float second, bool side)
{
    if (!CHint::SetPointPosition(index, first, second, side))
        return 0;
    // Only the profile triangle's ends move the wing, and only in the side view. For example, p0.z
    // 100 and p2.z 150 give p1.z 140.
    if (side && (index == 0 || index == 2)) {
        // The wing sits on the profile line, a fifth of the way up from the
        // bottom of the nose.
        CVArray& p = *m_points;
        p[1].z = p[0].z + 0.8f * (p[2].z - p[0].z);
        p[1].sideY = p[0].sideY + 0.8f * (p[2].sideY - p[0].sideY);
    }
    return 1;
}

std::vector<int> CNoseHint::ViewPoints(bool side) const
{
    // In the side view only points 0, 2 and 4 can be picked, because the wings are not placed
    // there.
    return side ? std::vector<int> { 0, 2, 4 } : std::vector<int> { 0, 1, 2, 3, 4 };
}

std::vector<int> CNoseHint::OutlinePoints(bool side) const
{
    // The front outline leaves out the tip, which lies inside the box that points 0 to 3 span.
    return side ? std::vector<int> { 0, 2, 4 } : std::vector<int> { 0, 1, 2, 3 };
}

void CNoseHint::DrawFront(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const
{
    CHintPoint v[5];
    // Five points are read unchecked; RequiredPoints keeps a set outline at five.
    for (int i = 0; i < 5; ++i)
        v[i] = ToView(points[size_t(i)], false, view, image);
    DrawHandle(canvas, v[4]);
    // The outline 0-1-2-3-0 and spokes from the tip to each of its points.
    static constexpr int kLines[8][2] = { { 4, 0 }, { 0, 1 }, { 1, 4 }, { 1, 2 },
                                          { 2, 4 }, { 2, 3 }, { 3, 4 }, { 3, 0 } };
    for (const auto& l : kLines)
        canvas.Line(v[l[0]].x, v[l[0]].y, v[l[1]].x, v[l[1]].y);
    // The corner handles are drawn after the lines so that they sit on top of them.
    for (int i = 0; i < 4; ++i)
        DrawHandle(canvas, v[i]);
}

void CNoseHint::DrawSide(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const
{
    const CHintPoint a = ToView(points[0], true, view, image);
    const CHintPoint b = ToView(points[2], true, view, image);
    const CHintPoint c = ToView(points[4], true, view, image);
    canvas.Line(a.x, a.y, b.x, b.y);
    canvas.Line(b.x, b.y, c.x, c.y);
    canvas.Line(c.x, c.y, a.x, a.y);
    DrawHandle(canvas, a);
    DrawHandle(canvas, b);
    DrawHandle(canvas, c);
}
