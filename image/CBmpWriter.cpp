// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CBmpWriter.h"

#include <cstdint>
#include <vector>

#include "image/CFixedPalette.h"
#include "image/CFilePixels.h"
#include "image/CImageFile.h"
#include "image/CKXDib.h"
#include "image/ImageResult.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr uint32_t kPelsPerMeter72Dpi = 2835;
constexpr uint32_t kColourSpaceSrgb = 0x73524742; // 'sRGB'

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

int CBmpWriter::Write(const CKXDib& image, const std::string& path, int bitsPerPixel)
{
    // The depth is checked before any conversion work is done.
    if (bitsPerPixel != 32 && bitsPerPixel != 24 && bitsPerPixel != 16 && bitsPerPixel != 8)
        return ImageResult::InvalidBps;
    std::vector<uint8_t> rows;
    size_t stride = 0;
    if (!CFilePixels::Get(image, bitsPerPixel, rows, stride))
        return image.IsEmpty() ? ImageResult::InvalidParameter : ImageResult::NoMemory;

    // At 32 bits the 108-byte header carries the masks and colour space.
    const uint32_t infoSize = bitsPerPixel == 32 ? kV4HeaderSize : kInfoHeaderSize;
    const uint32_t colours = bitsPerPixel == 8 ? 256 : 0;
    // Pixel data starts after the headers and palette: 14 + 40 + 256 * 4 = 1078 at 8 bits, 14 +
    // 108 = 122 at 32 bits, 54 at 16 and 24.
    const uint32_t offset = kFileHeaderSize + infoSize + colours * 4;
    const uint64_t fileSize = uint64_t(offset) + rows.size();
    // The size field is 32 bits wide, so larger files are refused.
    if (fileSize > UINT32_MAX)
        return ImageResult::InvalidParameter;

    std::vector<uint8_t> head;
    head.reserve(offset);
    head.push_back('B');
    head.push_back('M');
    Put32(head, uint32_t(fileSize));
    Put32(head, 0); // reserved
    Put32(head, offset);
    Put32(head, infoSize);
    Put32(head, uint32_t(image.GetWidth()));
    Put32(head, uint32_t(image.GetHeight())); // positive: rows bottom-up
    Put16(head, 1);                           // planes
    Put16(head, uint32_t(bitsPerPixel));
    // Bit-field compression makes readers use the masks written below, which include alpha.
    Put32(head, bitsPerPixel == 32 ? kCompressionBitFields : kCompressionRgb);
    // Image size counts the padded rows.
    Put32(head, uint32_t(rows.size()));
    Put32(head, kPelsPerMeter72Dpi);
    Put32(head, kPelsPerMeter72Dpi);
    Put32(head, colours); // colours used
    Put32(head, 0);       // important colours
    if (bitsPerPixel == 32) {
        Put32(head, 0x00ff0000); // red
        Put32(head, 0x0000ff00); // green
        Put32(head, 0x000000ff); // blue
        Put32(head, 0xff000000); // alpha
        Put32(head, kColourSpaceSrgb);
        // After the masks and colour space the header has 74 bytes; zeros fill the remaining 48 up
        // to 122.
        head.resize(kFileHeaderSize + kV4HeaderSize, 0); // end points and gamma unused
    }
    for (uint32_t i = 0; i < colours; ++i) {
        const CFixedPalette::Rgb& c = CFixedPalette::Entries()[i];
        // Palette entries are stored as blue, green, red and a zero byte.
        head.insert(head.end(), {c.blue, c.green, c.red, 0});
    }

    head.insert(head.end(), rows.begin(), rows.end());
    // The result of writing the file is returned as it is.
    return CImageFile::Commit(path, head);
}
