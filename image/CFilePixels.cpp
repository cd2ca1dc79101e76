// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CFilePixels.h"

#include <new>

#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"

int CFilePixels::Get(const CKXDib& image, int bitsPerPixel, std::vector<uint8_t>& rows, size_t& stride)
{
    // Both outputs are reset first, so a failure leaves them empty.
    rows.clear();
    stride = 0;
    if (image.IsEmpty())
        return 0;
    try {
        if (!CBitmapProcessor().ConvertBits(image, bitsPerPixel, rows))
            return 0;
    } catch (const std::bad_alloc&) {
        rows.clear();
        return 0;
    }
    // The same rounding to 4-byte rows as the conversion uses.
    stride = (size_t(bitsPerPixel) * size_t(image.GetWidth()) + 31) / 32 * 4;
    const bool opaque = image.GetBitsPerPixel() != 32 || !image.HasAlphaValues();
    if (bitsPerPixel == 32 && opaque)
        for (size_t i = 3; i < rows.size(); i += 4)
            rows[i] = 255;
    return 1;
}
