// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel access for the image tests: 32-bit pixels by column and top-down row.

#include <cstdint>
#include <cstring>

#include "image/CKXDib.h"

inline uint32_t PixelAt(const CKXDib& image, int x, int y)
{
    uint32_t v;
    std::memcpy(&v, image.GetRow(image.GetHeight() - 1 - y) + x * 4, 4);
    return v;
}

inline void SetPixel(CKXDib& image, int x, int y, uint32_t v)
{
    std::memcpy(image.GetRow(image.GetHeight() - 1 - y) + x * 4, &v, 4);
}

inline uint32_t Bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// A 32-bit image whose pixels tell where they are: opaque, green = column,
// blue = top-down row, red = tag.
inline void FillPositions(CKXDib& image, uint8_t tag)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            SetPixel(image, x, y, Bgra(uint8_t(y), uint8_t(x), tag, 255));
}
