// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell's rows: how far each photo row shows the head about its centre
// column, where a shell shows the head at all, and the heights of its
// rings. Heights t are fractions of the front photo's height, top down;
// side-photo rows reach front rows through the height ratio (front height
// over side height).

#include <functional>
#include <vector>

class CKXDib;

class CShellRows {
public:
    // How far row y's head reaches to each side of column x, to the outer
    // pixel edges, across gaps of a ragged mask edge. A row whose pixel at
    // x is background (the top of a leaning head) takes its outermost head
    // pixels, halved about their middle, which lies shift columns from x
    // (when shift is given; else the side without head reaches 0). Both 0
    // without head.
    static void HeadExtent(const CKXDib& image, int y, int x, int& left, int& right, int* shift = nullptr);
    // The crown's first rows of a photo (lower, upper and shift as
    // HeadExtent gives them per row, about column centre): with a ragged
    // edge mended to the arc of the top of the head (CCrownArc); with a
    // clean one as far as their outermost head pixels reach (near the top a
    // stood-upright photo's row may break into pieces further apart than
    // HeadExtent bridges, and no hint area is cut away that high).
    static void MendCrownRows(const CKXDib& image, bool ragged, int centre, std::vector<int>& lower,
        std::vector<int>& upper, std::vector<int>& shift);
    // Where a shell shows the head (t a fraction of the photo height): on
    // the rows both photos show it (extents per photo row, front and side)
    // and, when one photo's head begins a row or two below the other's
    // (a levelled front, photos lined up a row apart), on the other's first
    // rows too, so its top row is not lost; laterTop (when given) is then
    // where the other photo's head begins, else -1. The lists must outlive
    // the predicate.
    static std::function<bool(float)> HeadRows(const std::vector<int>& left, const std::vector<int>& right, int hF,
        const std::vector<int>& ahead, const std::vector<int>& behind, int hS, float* laterTop = nullptr);
    // The heights of a shell's rings for a head shown where hasHead is
    // true: the first and the last close the head in a point, the steps
    // next to them split so the crown and the bottom stay round.
    static std::vector<float> RingHeights(const std::function<bool(float)>& hasHead);
    // RingHeights with a ring in the middle of each step over which the
    // profile (side extents per photo row, hS rows) bends sharply, one on
    // laterTop's row (HeadRows), so the later photo's top row is a ring of
    // its own, and one on the nose's bottom (noseBottom, in front rows;
    // negative without a nose).
    static std::vector<float> Heights(const std::function<bool(float)>& hasHead, const std::vector<int>& ahead,
        const std::vector<int>& behind, int hF, int hS, float laterTop, float noseBottom);
    // The side photo's top edge (its first head row in the ahead and
    // behind lists) in front rows.
    static float SideTopEdge(const std::vector<int>& ahead, const std::vector<int>& behind, float ratio);
    // The height (mesh y) of a ring on front row yF of a photo hF rows high:
    // the row's middle, or for a closing ring the pixel edge (at the top the
    // higher of the front's and the side's, sideTop as SideTopEdge gives it).
    static float RingHeight(int yF, int hF, bool closed, float sideTop);
    // A side-photo row list's value (extents, shifts) at the height of
    // front row yF's middle, where a ring on that row lies: between the two
    // side rows round it in proportion (photos of different sizes put it
    // anywhere between them), or the nearer one where the other shows no
    // head.
    static float SideRowValue(const std::vector<int>& list, int yF, float ratio);
};
