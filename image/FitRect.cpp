// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/FitRect.h"

#include <algorithm>

CRect FitRect(const CRect& source, const CRect& frame)
{
    // In 64 bits: the width of an extreme rectangle does not fit an int.
    const long long sw = (long long)source.right - source.left;
    const long long sh = (long long)source.bottom - source.top;
    // A zero width would divide by zero just like a zero height; neither
    // has proportions to keep.
    if (sh <= 0 || sw <= 0)
        return CRect{};
    const long long fw = (long long)frame.right - frame.left;
    const long long fh = (long long)frame.bottom - frame.top;
    const double scale = std::min(double(fw) / double(sw), double(fh) / double(sh));
    const long long w = (long long)(double(sw) * scale);
    const long long h = (long long)(double(sh) * scale);
    const long long left = (fw - w) >> 1;
    const long long top = (fh - h) >> 1;
    return CRect{int(left), int(top), int(left + w), int(top + h)};
}
