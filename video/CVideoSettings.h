// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of a video export, as the save-video dialog leaves them in
// the "Video" section of the profile: frame size, stored colour depth,
// compressor (a four-character code, 0 = uncompressed), quality in percent
// and frames per second.

#include <cstdint>

class CVideoSettings {
public:
    static constexpr int kDefaultWidth = 320;
    static constexpr int kDefaultHeight = 240;
    static constexpr int kDefaultDepth = 24;
    static constexpr int kDefaultQuality = 100;
    static constexpr int kDefaultFrameRate = 15;
    // Frames larger than this on either side are refused (the largest size
    // the dialog offers is 800 x 600).
    static constexpr int kMaxSide = 4096;

    int width = kDefaultWidth;
    int height = kDefaultHeight;
    int depth = kDefaultDepth;
    uint32_t compressor = 0;
    int quality = kDefaultQuality;
    int frameRate = kDefaultFrameRate;

    // A copy in which every value the writer cannot use is replaced by its
    // default: a depth other than 8, 16, 24 or 32, a side outside
    // 1..kMaxSide, a frame rate outside 1..1000; the quality is clamped to
    // 1..100.
    CVideoSettings Normalised() const;
};
