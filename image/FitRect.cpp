#include "image/FitRect.h"

#include <algorithm>

CRect FitRect(const CRect& source, const CRect& frame)
{
    const int sw = source.Width();
    const int sh = source.Height();
    // A zero width would divide by zero just like a zero height; neither
    // has proportions to keep.
    if (sh <= 0 || sw <= 0)
        return CRect{};
    const int fw = frame.Width();
    const int fh = frame.Height();
    const double scale = std::min(double(fw) / sw, double(fh) / sh);
    const int w = int(sw * scale);
    const int h = int(sh * scale);
    const int left = (fw - w) >> 1;
    const int top = (fh - h) >> 1;
    return CRect{left, top, left + w, top + h};
}
