// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An integer rectangle: left and top inclusive, right and bottom exclusive.

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const CRect&) const = default;
    // Grows to the smallest rectangle holding both (an empty one adds nothing).
    void Unite(const CRect& o)
    {
        if (o.IsEmpty())
            return;
        if (IsEmpty()) {
            *this = o;
            return;
        }
        left = o.left < left ? o.left : left;
        top = o.top < top ? o.top : top;
        right = o.right > right ? o.right : right;
        bottom = o.bottom > bottom ? o.bottom : bottom;
    }
};
