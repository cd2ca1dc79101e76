// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Renders an SVG drawing into a 32-bit bitmap with straight alpha, at the
// size the manifest asks for (the drawing's view box is scaled to fill it).

#include <string>

class CKXDib;

class CSvgReader {
public:
    static constexpr int kMaxSide = 4096;

    static bool Read(const std::string& path, int width, int height, CKXDib& dib, std::string& error);
};
