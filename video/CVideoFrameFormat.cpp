// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CVideoFrameFormat.h"

#include <cstring>

#include "image/CFixedPalette.h"

namespace {

// Put16 and Put32 write least significant byte first, which is the header's little-endian order.
void Put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Get32(const uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }

} // namespace

size_t CVideoFrameFormat::Stride(int width, int bitCount)
{
    // Rows round up to whole 32-bit words. For example, 453 pixels at 24 bits is 10872 bits;
    // adding 31 and dividing by 32 gives 340 words, or 1360 bytes, one more than the 1359 bytes of
    // pixels.
    return width <= 0 || bitCount <= 0 ? 0 : (size_t(width) * size_t(bitCount) + 31) / 32 * 4;
}

size_t CVideoFrameFormat::ImageSize(int width, int height, int bitCount)
{
    return height <= 0 ? 0 : Stride(width, bitCount) * size_t(height);
}

std::vector<uint8_t> CVideoFrameFormat::FixedPalette()
{
    std::vector<uint8_t> palette(256 * 4, 0);
    const auto& entries = CFixedPalette::Entries();
    // Each colour from the fixed palette is reordered to blue, green, red, and the fourth byte
    // stays 0.
    for (size_t i = 0; i < 256; ++i) {
        palette[i * 4] = entries[i].blue;
        palette[i * 4 + 1] = entries[i].green;
        palette[i * 4 + 2] = entries[i].red;
    }
    return palette;
}

std::vector<uint8_t> CVideoFrameFormat::Build(int width, int height, int bitCount)
{
    // Only depth 8 gets the 256-entry fixed palette; other depths get a bare header.
    if (bitCount == 8) {
        const std::vector<uint8_t> palette = FixedPalette();
        return Build(width, height, bitCount, palette.data(), 256);
    }
    return Build(width, height, bitCount, nullptr, 0);
}

std::vector<uint8_t> CVideoFrameFormat::Build(int width, int height, int bitCount, const uint8_t* palette,
                                              int paletteEntries)
{
    if (width < 1 || height < 1 || (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        || paletteEntries < 0 || paletteEntries > 256 || (paletteEntries && !palette))
        return {};
    const size_t imageSize = ImageSize(width, height, bitCount);
    // The image size must fit the header's 32-bit field.
    if (imageSize > 0xffffffffu)
        return {};
    // The header is zero-filled. The fields never written, the two resolutions at 24 and 28 and
    // colours-important at 36, therefore stay 0.
    std::vector<uint8_t> h(kHeaderSize + size_t(paletteEntries) * 4, 0);
    Put32(&h[0], uint32_t(kHeaderSize));
    Put32(&h[4], uint32_t(width));
    Put32(&h[8], uint32_t(height));  // positive: bottom-up rows
    Put16(&h[12], 1);
    Put16(&h[14], uint32_t(bitCount));
    Put32(&h[16], 0);  // uncompressed RGB
    Put32(&h[20], uint32_t(imageSize));
    // Colours-used is announced only for depths of 8 or less. A palette given with a deeper depth
    // is still copied below, but announced as 0.
    Put32(&h[32], bitCount <= 8 ? uint32_t(paletteEntries) : 0);
    if (paletteEntries) {
        std::memcpy(&h[kHeaderSize], palette, size_t(paletteEntries) * 4);
        // The fourth byte of every entry is forced to 0, whatever the caller's palette held.
        for (int i = 0; i < paletteEntries; ++i)
            h[kHeaderSize + size_t(i) * 4 + 3] = 0;
    }
    return h;
}

int CVideoFrameFormat::PaletteEntries(const uint8_t* header, size_t size)
{
    Info info;
    if (!Parse(header, size, info))
        return -1;
    // Colours-used is capped at 256. When it is 0, the count comes from the depth: 8 bits gives
    // 256 and 4 bits gives 16.
    if (info.colorsUsed)
        return int(info.colorsUsed > 256 ? 256 : info.colorsUsed);
    return info.bitCount > 0 && info.bitCount <= 8 ? 1 << info.bitCount : 0;
}

bool CVideoFrameFormat::Parse(const uint8_t* header, size_t size, Info& info)
{
    if (!header || size < kHeaderSize)
        return false;
    // Values are taken as stored; a 32-bit value above INT_MAX comes out negative through the int
    // cast.
    info.width = int(Get32(header + 4));
    info.height = int(Get32(header + 8));
    info.planes = int(Get16(header + 12));
    info.bitCount = int(Get16(header + 14));
    info.compression = Get32(header + 16);
    info.imageSize = Get32(header + 20);
    info.colorsUsed = Get32(header + 32);
    return true;
}
