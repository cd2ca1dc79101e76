// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The nose outline: five points; 0 the top of the nose between the eyes, 1
// and 3 the right and left nostril wings, 2 the bottom of the nose, 4 the tip.
// The front view shows all five, the side view the profile triangle of
// points 0, 2 and 4 (point 1 follows it there, see SetPointPosition).

#include "face/CHint.h"

class CNoseHint : public CHint {
public:
    CNoseHint() = default;

    // A default outline in the two rectangles (photo pixels): the hint is
    // cleared first and becomes set and modified.
    void InitFromRects(const CRect& front, const CRect& side);

    // Placing point 0 or 2 in the side view also puts point 1 (in that view)
    // at 0.8 of the way from point 0 to point 2.
    int SetPointPosition(int index, float first, float second, bool side) override;

    // The hint record followed by the outline's own schema (2). A stored
    // schema 1 outline is reset once read.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);

protected:
    size_t RequiredPoints() const override { return 5; }
    std::vector<int> ViewPoints(bool side) const override;
    std::vector<int> OutlinePoints(bool side) const override;
    bool InsideMeansBox() const override { return true; }
    void DrawFront(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const override;
    void DrawSide(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const override;
};
