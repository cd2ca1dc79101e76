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
};
