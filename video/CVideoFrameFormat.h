// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The format of one video frame as stream formats and packed bitmaps carry
// it: the 40-byte bitmap information header (size, width, height, planes,
// bit count, compression, image size, two resolutions, colours used,
// colours important; all little-endian), then for 8 bits or less a palette
// of 4-byte entries (blue, green, red, 0). Rows are bottom-up and padded to
// 4 bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

class CVideoFrameFormat {
public:
    static constexpr size_t kHeaderSize = 40;

    // Bytes of one bottom-up frame row and of a whole frame.
    static size_t Stride(int width, int bitCount);
    static size_t ImageSize(int width, int height, int bitCount);

    // Header (and, for depth 8, the fixed video palette with colours-used
    // 256) for an uncompressed frame. Empty for sizes below 1 or a depth
    // other than 8, 16, 24, 32.
    static std::vector<uint8_t> Build(int width, int height, int bitCount);
    // Header with a caller's palette (paletteEntries x 4 bytes, at most 256).
    static std::vector<uint8_t> Build(int width, int height, int bitCount, const uint8_t* palette,
                                      int paletteEntries);

    // The palette size a header announces: colours-used, or 2 to the bit
    // count when that is 0 and the depth is 8 or less, else 0. -1 when
    // fewer than 40 bytes are given.
    static int PaletteEntries(const uint8_t* header, size_t size);
    // The fixed video palette as 256 4-byte entries.
    static std::vector<uint8_t> FixedPalette();

    // Reads the header's fields (no checks beyond the size).
    struct Info {
        int width = 0, height = 0, planes = 0, bitCount = 0;
        uint32_t compression = 0, imageSize = 0, colorsUsed = 0;
    };
    static bool Parse(const uint8_t* header, size_t size, Info& info);
};
