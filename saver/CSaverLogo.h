// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saver's logo, drawn once in code (no image file to ship or lose): a
// stylised head in a ring beside the name, light on a transparent ground,
// so it reads on the black screen of the plain saver and in the preview.

#include <QImage>

class CSaverLogo {
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 80;

    // The logo, premultiplied ARGB, kWidth x kHeight.
    static const QImage& Image();
};
