// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CTgaWriter.h"

#include <array>
#include <cstdint>
#include <vector>

#include "image/CFilePixels.h"
#include "image/CImageFile.h"
#include "image/CKXDib.h"
#include "image/ImageResult.h"

namespace {

// Builds the whole file in memory, an 18-byte header followed by the rows as CFilePixels gives
// them, and hands it to CImageFile::Commit in one piece.
constexpr uint8_t kTypeTrueColour = 2;
// Width and height are 16-bit header fields.
constexpr int kMaxSide = 65535;

} // namespace

int CTgaWriter::Write(const CKXDib& image, const std::string& path, int bitsPerPixel)
{
    // Asking for 16 bits of an image that is not 16-bit gets InvalidBps.
    if (bitsPerPixel == 16 && image.GetBitsPerPixel() == 16)
        bitsPerPixel = 24;
    if (bitsPerPixel != 32 && bitsPerPixel != 24)
        return ImageResult::InvalidBps;
    if (image.IsEmpty() || image.GetWidth() > kMaxSide || image.GetHeight() > kMaxSide)
        return ImageResult::InvalidParameter;
    std::vector<uint8_t> rows;
    size_t stride = 0;
    if (!CFilePixels::Get(image, bitsPerPixel, rows, stride))
        return ImageResult::NoMemory;

    const int w = image.GetWidth(), h = image.GetHeight();
    std::array<uint8_t, 18> header{};
    header[2] = kTypeTrueColour;
    // Little-endian: a width of 300 is stored as 44, 1.
    header[12] = uint8_t(w);
    header[13] = uint8_t(w >> 8);
    header[14] = uint8_t(h);
    header[15] = uint8_t(h >> 8);
    header[16] = uint8_t(bitsPerPixel);
    // Alpha bits per pixel; origin bits 0: the first row is the bottom one,
    // as our rows lie in memory.
    header[17] = bitsPerPixel == 32 ? 8 : 0;

    // Only the pixel bytes of each row are copied; stride may carry padding past them, which TGA
    // rows do not have.
    const size_t rowBytes = size_t(w) * size_t(bitsPerPixel / 8);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.reserve(header.size() + rowBytes * size_t(h));
    for (int row = 0; row < h; ++row) {
        const uint8_t* first = rows.data() + size_t(row) * stride;
        bytes.insert(bytes.end(), first, first + rowBytes);
    }
    return CImageFile::Commit(path, bytes);
}
