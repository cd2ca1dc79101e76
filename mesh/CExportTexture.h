// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texture as the exports read it: 32-bit pixels whatever the depth the
// project keeps (other depths are converted into a copy held here), and the
// same pixels as a PNG file (8-bit RGB: alpha is dropped, as the formats
// that take the texture show the head opaque).

#include <cstdint>
#include <vector>

#include "image/CKXDib.h"

class CExportTexture {
public:
    // False for a missing or empty texture or one that cannot be converted.
    // The texture must outlive this object when it is 32 bits deep.
    bool Set(const CKXDib* texture);

    int Width() const { return m_pixels ? m_pixels->GetWidth() : 0; }
    int Height() const { return m_pixels ? m_pixels->GetHeight() : 0; }
    // The pixels of a memory row (0 = bottom) as blue, green, red, alpha.
    const uint8_t* Row(int memoryRow) const { return m_pixels ? m_pixels->GetRow(memoryRow) : nullptr; }

    // A complete PNG file; false before a successful Set.
    bool EncodePng(std::vector<uint8_t>& png) const;

private:
    CKXDib m_converted;
    const CKXDib* m_pixels = nullptr;
};
