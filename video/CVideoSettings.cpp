// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CVideoSettings.h"

#include <algorithm>

CVideoSettings CVideoSettings::Normalised() const
{
    CVideoSettings s = *this;
    if (s.depth != 8 && s.depth != 16 && s.depth != 24 && s.depth != 32)
        s.depth = kDefaultDepth;
    // Width and height are reset together, so a kept side is never paired with a defaulted one.
    // For example, 5000 x 300 becomes 320 x 240.
    if (s.width < 1 || s.width > kMaxSide || s.height < 1 || s.height > kMaxSide) {
        s.width = kDefaultWidth;
        s.height = kDefaultHeight;
    }
    if (s.frameRate < 1 || s.frameRate > 1000)
        s.frameRate = kDefaultFrameRate;
    // Quality is clamped rather than reset: 0 becomes 1 and 150 becomes 100.
    s.quality = std::clamp(s.quality, 1, 100);
    return s;
}
