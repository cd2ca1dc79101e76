// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a PNG file into a 32-bit image with its alpha (bottom-up rows, blue,
// green, red, alpha), as skin bitmaps are kept.

#include <string>

class CKXDib;

class CPngReader {
public:
    // Largest width or height accepted.
    static constexpr int kMaxSide = 16384;

    static bool Read(const std::string& path, CKXDib& dib, std::string& error);
};
