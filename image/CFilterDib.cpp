// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CFilterDib.h"

#include <algorithm>
#include <cstring>

#include "image/CKXDib.h"
#include "image/CMemObj.h"

const FilterKernel& FilterKernel::Hollow()
{
    // Only neighbours equal to the key add their weight. An inner key pixel gets 8 minus its key
    // neighbours and stays unless all 8 are key; an edge key pixel has at most 5 neighbours and
    // always stays; non-key pixels never exceed 0.
    static const FilterKernel kernel{{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 0, 0, 0, 0};
    return kernel;
}

const FilterKernel& FilterKernel::Halo()
{
    // A lone key pixel sums 82, and a non-key pixel with two edge-adjacent key neighbours also
    // sums 82; pixels are kept when their sum exceeds the threshold for their position.
    static const FilterKernel kernel{{1, 41, 1, 41, 82, 41, 1, 41, 1}, 80, 80, 80, 82};
    return kernel;
}

bool CFilterDib::HasImage() const
{
    return m_image && !m_image->IsEmpty() && m_image->GetBitsPerPixel() == 32;
}

int CFilterDib::ApplyKernel(const FilterKernel& kernel)
{
    if (!HasImage())
        return 0;
    CKXDib& image = *m_image;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const size_t rowBytes = size_t(width) * 4;
    // Results of the previous and the current row: a row goes back into the
    // image only once the row above it no longer needs its original pixels.
    CMemObj buffers[2];
    // Each buffer holds one row of results; rows alternate between them by parity.
    if (!buffers[0].Alloc(rowBytes) || !buffers[1].Alloc(rowBytes))
        return 0;
    auto pixelAt = [&image](int x, int row) {
        uint32_t v;
        std::memcpy(&v, image.GetRow(row) + size_t(x) * 4, 4);
        return v;
    };
    const uint32_t key = m_keyColor;
    // The halo is the key's red, green and blue plus the halo amounts, each capped at 255, with
    // haloAlpha as alpha. A key red of 0x10 plus 250 gives 255.
    const uint32_t halo = uint32_t(haloAlpha) << 24
        | uint32_t(std::min(255, int((key >> 16) & 0xff) + haloRed)) << 16
        | uint32_t(std::min(255, int((key >> 8) & 0xff) + haloGreen)) << 8
        | uint32_t(std::min(255, int(key & 0xff) + haloBlue));

    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(buffers[row & 1].Data());
        // First and last memory rows, and below the first and last columns, have fewer neighbours,
        // so they use their own thresholds.
        const bool endRow = row == 0 || row == height - 1;
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int r = row + dy;
                // Cells outside the image add nothing.
                if (r < 0 || r >= height)
                    continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int c = x + dx;
                    if (c >= 0 && c < width && pixelAt(c, r) == key)
                        sum += kernel.weights[size_t((dy + 1) * 3 + dx + 1)];
                }
            }
            const bool endColumn = x == 0 || x == width - 1;
            const int threshold = endRow && endColumn ? kernel.cornerThreshold
                : endRow                              ? kernel.endRowThreshold
                : endColumn                           ? kernel.endColumnThreshold
                                                      : kernel.innerThreshold;
            const uint32_t pixel = pixelAt(x, row);
            // Pixels at or below the threshold take the back colour; above it a key pixel stays
            // the key and any other pixel becomes the halo.
            out[x] = sum <= threshold ? m_backColor : pixel == key ? key : halo;
        }
        if (row > 0)
            std::memcpy(image.GetRow(row - 1), buffers[(row - 1) & 1].Data(), rowBytes);
    }
    // The last row is written here; for a one-row image this is its only write.
    std::memcpy(image.GetRow(height - 1), buffers[(height - 1) & 1].Data(), rowBytes);
    image.SetModified(1);
    return 1;
}

int CFilterDib::DropShadow()
{
    if (!HasImage())
        return 0;
    CKXDib& image = *m_image;
    // Because the low bytes of limit are zero, a pixel compares at or above it exactly when its
    // alpha byte is at least the key's: with key alpha 0x80, 0x80000000 qualifies and 0x7fffffff
    // does not.
    const uint32_t limit = m_keyColor & 0xff000000u;
    // Rows upwards: a row is changed only after it was read as the upper row.
    for (int row = 1; row < image.GetHeight(); ++row) {
        const uint8_t* upper = image.GetRow(row);
        uint8_t* lower = image.GetRow(row - 1);
        // The last two columns never cast.
        for (int x = 0; x + 2 < image.GetWidth(); ++x) {
            uint32_t p, q;
            std::memcpy(&p, upper + size_t(x) * 4, 4);
            std::memcpy(&q, lower + size_t(x + 1) * 4, 4);
            if (p >= limit && q < limit) {
                // The pixel one column right and one memory row lower becomes black with the
                // casting pixel's alpha.
                const uint32_t shadow = p & 0xff000000u;
                std::memcpy(lower + size_t(x + 1) * 4, &shadow, 4);
            }
        }
    }
    image.SetModified(1);
    return 1;
}

int CFilterDib::Grayscale()
{
    if (!HasImage())
        return 0;
    CKXDib& image = *m_image;
    for (int row = 0; row < image.GetHeight(); ++row) {
        uint8_t* p = image.GetRow(row);
        for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
            // The sum times 0.3333333 is truncated, so 10, 20 and 30 give 19; alpha is left as it
            // is.
            const auto gray = uint8_t((p[0] + p[1] + p[2]) * 0.3333333);
            p[0] = p[1] = p[2] = gray;
        }
    }
    image.SetModified(1);
    return 1;
}
