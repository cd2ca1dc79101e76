// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/CRasterTexture.h"

#include <cstring>

#include "image/CKXDib.h"
#include "image/CRect.h"

bool CRasterTexture::Load(const CKXDib& bitmap)
{
    // The texture is cleared first, so any early return leaves it empty.
    m_texels.clear();
    m_width = m_height = 0;
    if (bitmap.IsEmpty() || bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
        return false;
    const CKXDib* source = &bitmap;
    CKXDib converted;
    if (bitmap.GetBitsPerPixel() != 32) {
        // Crop of the whole picture is the bitmap's own conversion to 32 bits.
        if (!converted.CopyFrom(bitmap) || !converted.Crop(CRect { 0, 0, bitmap.GetWidth(), bitmap.GetHeight() }))
            return false;
        source = &converted;
    }
    const int w = source->GetWidth(), h = source->GetHeight();
    m_texels.resize(size_t(w) * size_t(h));
    // Texel row y takes bitmap row h - 1 - y, which reverses the row order. For h = 4, texel row 0
    // comes from GetRow(3).
    for (int y = 0; y < h; ++y)
        std::memcpy(&m_texels[size_t(y) * size_t(w)], source->GetRow(h - 1 - y), size_t(w) * 4);
    // The size is set only after all rows are copied, so Width and Height stay 0 until the texels
    // are complete.
    m_width = w;
    m_height = h;
    return true;
}

bool CRasterTexture::Load(int width, int height, const uint32_t* texels)
{
    m_texels.clear();
    m_width = m_height = 0;
    if (width <= 0 || height <= 0 || !texels)
        return false;
    // width × height texels are read from the pointer, so the caller must supply that many.
    m_texels.assign(texels, texels + size_t(width) * size_t(height));
    m_width = width;
    m_height = height;
    return true;
}
