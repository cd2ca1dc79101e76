// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A texture as the rasteriser samples it: 32-bit texels (blue, green, red,
// alpha in memory) in top-down rows, so texture v = 0 is the top row of the
// picture and v = 1 its bottom edge. Coordinates wrap in both directions.

#include <cstddef>
#include <cstdint>
#include <vector>

class CKXDib;

class CRasterTexture {
public:
    CRasterTexture() = default;
    // Takes the pixels of a bitmap of any depth; false (and empty) for an
    // empty bitmap.
    bool Load(const CKXDib& bitmap);
    // A texture from top-down 32-bit texels.
    bool Load(int width, int height, const uint32_t* texels);

    bool IsEmpty() const { return m_texels.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const uint32_t* Texels() const { return m_texels.data(); }
    uint32_t At(int x, int y) const { return m_texels[size_t(y) * size_t(m_width) + size_t(x)]; }

private:
    std::vector<uint32_t> m_texels;
    int m_width = 0;
    int m_height = 0;
};
