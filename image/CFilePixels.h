// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixels of an image as the file writers want them: bottom-up rows
// padded to 4 bytes at 8 bits (indices into the fixed palette, dithered),
// 16 (5-5-5), 24 (blue, green, red) or 32 bits (blue, green, red, alpha).
// At 32 bits an image without alpha values (CKXDib::HasAlphaValues) comes
// out opaque, and 16- and 24-bit images always do.

#include <cstddef>
#include <cstdint>
#include <vector>

class CKXDib;

class CFilePixels {
public:
    // 1, or 0 for an empty image, an unsupported depth or too little memory.
    static int Get(const CKXDib& image, int bitsPerPixel, std::vector<uint8_t>& rows, size_t& stride);
};
