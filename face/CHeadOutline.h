// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head in a photo as its measurements see it: the photo with the
// background connected to the top-left corner masked (as the builder does),
// which pixels are head, each row's outermost head columns, the top row and
// the neck.

#include <cstdint>
#include <vector>

#include "image/CKXDib.h"

class CHeadOutline {
public:
    // False when the photo is unusable or shows no head at all. With
    // evenEdge the masked photo's edge is evened out first (EvenEdge).
    bool Make(const CKXDib& photo, bool evenEdge = false);
    // Evens out a ragged mask edge in a masked photo: a pixel becomes head
    // or mask as most of the nine pixels round it are, three times over.
    // Single pixels grown out of the head or bitten into it go (where the
    // outline runs nearly level one such pixel moves a row's end by many
    // columns); a clean outline keeps its pixels but for a lone one at a
    // corner. A pixel turned head takes a neighbour's colour. Only a ragged
    // edge is evened (one the evening moves a tenth of the outline's pixels
    // of): true then, false for a clean edge, which is left as it is.
    static bool EvenEdge(CKXDib& masked);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Inside(int column, int row) const { return m_inside[size_t(row) * size_t(m_width) + size_t(column)] != 0; }
    const std::vector<uint8_t>& InsideMap() const { return m_inside; }
    const CKXDib& Masked() const { return m_masked; }
    // The outermost head columns of a row; -1 for both on a row without head.
    int Left(int row) const { return m_left[size_t(row)]; }
    int Right(int row) const { return m_right[size_t(row)]; }
    // The first row with head.
    int Top() const { return m_top; }
    // Below the widest row of the head, the narrowest row before the
    // outline widens to half again the head's width (the shoulders); the
    // last row with head when it never does.
    int Neck() const;

private:
    int m_width = 0, m_height = 0, m_top = -1;
    std::vector<uint8_t> m_inside;
    std::vector<int> m_left, m_right;
    CKXDib m_masked;
};
