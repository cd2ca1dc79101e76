// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An ear outline: nine points; 0-3 the corners of the ear's quadrilateral in
// the front photo (x, y used), 4-8 the pentagon of the ear in the side photo
// (z, side-view y used), drawn there as a closed curve.

#include "face/CHint.h"

class CEarHint : public CHint {
public:
    static constexpr uint32_t kEarColor = 0xff00ff00;

    CEarHint()
        : CHint(kEarColor)
    {
    }

    // A default outline in the two rectangles (photo pixels): the hint is
    // cleared first and becomes set, not modified.
    void InitFromRects(const CRect& front, const CRect& side);

    // Front and side corners are linked: moving point 0 or 5 also moves
    // point 4, moving point 3 or 6 also moves point 7, by the delta without
    // its y.
    int MovePoint(int index, const CVertex& delta) override;

    // Takes z and side-view y of every point and the side angle from the
    // other ear, so that both ears share one side outline.
    int CopySideOutline(const CEarHint& other);

    // The hint record followed by the outline's own schema (2). A stored
    // schema 1 outline is reset once read.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);

protected:
    size_t RequiredPoints() const override { return 9; }
    std::vector<int> ViewPoints(bool side) const override;
    std::vector<int> OutlinePoints(bool side) const override { return ViewPoints(side); }
    bool InsideMeansBox() const override { return true; }
    void DrawFront(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const override;
    void DrawSide(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const override;
};
