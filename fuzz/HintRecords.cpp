// SPDX-License-Identifier: GPL-3.0-or-later
// Nose, ear and hairline records from untrusted bytes, then every geometry
// operation the hint views and the face builder run on them: whatever a
// project file holds, hit tests, regions, drawing, edits and the hair mask
// stay within their points and pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CHintCanvas.h"
#include "face/CNoseHint.h"
#include "face/CUpdateRegion.h"
#include "base/CArchiveException.h"
#include "base/CArchiveReader.h"
#include "base/CClassRegistry.h"

namespace {

// Counts what would be drawn.
class CountingCanvas : public CHintCanvas {
public:
    int calls = 0;
    // Raised by SaveState and lowered by RestoreState, so a balanced Draw leaves it at 0.
    int depth = 0;
    void SaveState() override { ++depth; }
    void RestoreState() override { --depth; }
    void SetPen(PenStyle, int, uint32_t) override {}
    void SetSolidBrush(uint32_t) override {}
    void SetNullBrush() override {}
    void SetTransparentBackground() override {}
    void Line(int, int, int, int) override { ++calls; }
    void Ellipse(int, int, int, int) override { ++calls; }
    void PolyBezier(const std::vector<CHintPoint>& points) override
    {
        // A chain is a start point plus three per segment, so its size must be 3n+1, such as 4 or
        // 7.
        if (points.size() % 3 != 1)
            std::abort();
        ++calls;
    }
};

void Exercise(CHint& hint, bool isEar)
{
    const CRect view { 5, 5, 195, 195 }, image { 0, 0, 512, 512 };
    CVArray points;
    // If the record yields no points, Draw must issue no drawing calls on either side.
    const bool usable = hint.GetPoints(points, 1, 512, 512) != 0;
    for (bool side : { false, true }) {
        CountingCanvas canvas;
        hint.Draw(canvas, view, image, side);
        if (canvas.depth != 0 || (!usable && canvas.calls != 0))
            std::abort();
        CUpdateRegion region;
        // Kinds 1 and 2 for the selected point are collected into the same region.
        hint.GetUpdateRegion(1, hint.GetSelectedPoint(), view, image, side, region);
        hint.GetUpdateRegion(2, hint.GetSelectedPoint(), view, image, side, region);
        for (size_t i = 0; i < points.GetSize() && i < 16; ++i) {
            // Values outside ±1e6, and NaN (which fails both comparisons), become 0, so the int
            // conversion is always defined.
            auto pos = [](float v) { return v >= -1e6f && v <= 1e6f ? int(v) : 0; };
            int index = -1;
            const int kind = hint.HitTest(pos(points[i].x), pos(points[i].z), side, index);
            // HitTest must return 0, 1 or 2, and it must set an index exactly when it returns 1.
            if (kind < 0 || kind > 2 || (kind == 1) != (index >= 0))
                std::abort();
        }
        hint.MoveIntoRect({ 0, 0, 512, 512 }, side);
    }
    // The loop starts at -1 and runs to 9, so edits also get an index before the first point and
    // indexes past the end of a short record.
    for (int i = -1; i < 10; ++i) {
        hint.SetPointPosition(i, 10, 20, i % 2 == 0);
        hint.MovePoint(i, CVertex(1, 1, 1, 1, 0, 0, 0, 0, 0));
    }
    hint.SetAngle(30, true);
    hint.GetTransformedPoints(points);
    if (isEar) {
        CEarHint other;
        other.InitFromRects({ 0, 0, 10, 10 }, { 0, 0, 10, 10 });
        static_cast<CEarHint&>(hint).CopySideOutline(other);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Records may hold only these two classes; the registry is built once for all inputs.
    static const CClassRegistry classes { &CVArray::ClassInfo(), &CVertex::ClassInfo() };
    CNoseHint nose;
    CEarHint ear;
    CHairHint hair;
    // A throw keeps whatever was read so far; the hints not yet loaded stay as constructed and are
    // exercised all the same.
    try {
        CArchiveReader ar(data, size, classes);
        nose.Load(ar);
        ear.Load(ar);
        hair.Load(ar);
    } catch (const CArchiveException&) {
    }
    Exercise(nose, false);
    Exercise(ear, true);

    // Masks of a sensible size only: a record may name any width.
    if (hair.IsSet() && hair.GetWidth() > 0 && int64_t(hair.GetWidth()) * hair.GetRows() <= (1 << 20)) {
        CKXDib mask;
        for (bool solid : { false, true }) {
            // A mask is read back only when the split column lies strictly inside it, and reading
            // it back must then succeed.
            if (hair.ToMask(mask, solid) && hair.GetSplitColumn() > 0 && hair.GetSplitColumn() < mask.GetWidth()) {
                CHairHint back;
                back.SetSplitColumn(hair.GetSplitColumn());
                back.SetSpans({}, {}, 0, hair.GetSplitColumn(), hair.GetHairColor());
                if (!back.FromMask(mask))
                    std::abort();
            }
        }
        // The hint is rescaled to its own width and rows with a factor of 1.
        hair.Rescale({ 0, 0, hair.GetWidth(), hair.GetRows() }, 1);
    }
    // These span lookups run whether or not the hair hint is set, and rows -1 and 1 << 30 lie
    // outside any mask that passed the size cap above.
    for (int row : { -1, 0, 1, 1 << 30 })
        hair.GetLeftSpan(row, true), hair.GetRightSpan(row, false);
    return 0;
}
