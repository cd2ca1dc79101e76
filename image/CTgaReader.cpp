// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CTgaReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "image/CKXDib.h"
#include "image/ImageResult.h"

namespace {

// Decodes a TGA file held in memory into a 32-bit image in three passes. Read first checks the
// 18-byte header and the sizes it implies. PixelDecoder is then set up once from the header,
// building a colour table for mapped files, and turns each stored pixel into a blue, green, red,
// alpha word. Those pixels are held in stored order and afterwards copied into rows following the
// descriptor's row and column order, and the target is assigned only after every step has
// succeeded.
constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTypeMapped = 1, kTypeTrueColour = 2, kTypeGray = 3;
constexpr uint8_t kRle = 8; // added to a type: run-length encoded
constexpr uint8_t kRightToLeft = 0x10, kTopDown = 0x20;

struct Header {
    uint8_t idLength, mapType, type;
    uint16_t mapFirst, mapLength;
    uint8_t mapEntryBits;
    uint16_t width, height;
    uint8_t pixelBits, descriptor;
};

// Little-endian, as every TGA field is stored.
uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

Header ParseHeader(const uint8_t* p)
{
    // Offsets 8 to 11, the image origin, are not read.
    return Header{p[0], p[1], p[2], Get16(p + 3), Get16(p + 5), p[7], Get16(p + 12), Get16(p + 14), p[16], p[17]};
}

// One stored pixel of 15, 16, 24 or 32 bits as blue, green, red, alpha.
uint32_t ColourOf(const uint8_t* p, int bits, bool useAlpha)
{
    if (bits == 15 || bits == 16) {
        const uint32_t v = Get16(p);
        const uint32_t r = (v >> 10) & 0x1f, g = (v >> 5) & 0x1f, b = v & 0x1f;
        // A 16-bit pixel's top bit is its alpha when the file declares one.
        const uint32_t alpha = bits == 16 && useAlpha && !(v & 0x8000) ? 0u : 0xffu;
        // Five bits widen to eight by repeating their top bits: 31 gives 248 | 7 = 255, and 16
        // gives 128 | 4 = 132.
        return alpha << 24 | ((r << 3) | (r >> 2)) << 16 | ((g << 3) | (g >> 2)) << 8 | ((b << 3) | (b >> 2));
    }
    const uint32_t alpha = bits == 32 && useAlpha ? p[3] : 0xffu;
    return alpha << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

bool ValidColourBits(int bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Turns stored pixels into 32-bit colours.
class PixelDecoder {
public:
    bool Init(const Header& h, const uint8_t* map, size_t mapBytes)
    {
        m_type = uint8_t(h.type & ~kRle);
        // 15 bits round up to two bytes, 24 to three.
        m_bytes = (h.pixelBits + 7) / 8;
        // The descriptor's low four bits count alpha bits; any nonzero count turns alpha on.
        m_useAlpha = (h.descriptor & 0x0f) != 0;
        if (m_type == kTypeTrueColour)
            return ValidColourBits(h.pixelBits);
        if (m_type == kTypeGray)
            return h.pixelBits == 8 || h.pixelBits == 16;
        if (m_type != kTypeMapped || (h.pixelBits != 8 && h.pixelBits != 16) || h.mapType != 1 ||
            !ValidColourBits(h.mapEntryBits))
            return false;
        // Indices below the map's first entry or past its end read black.
        m_map.assign(h.pixelBits == 8 ? 256 : 65536, 0xff000000u);
        const size_t entryBytes = size_t(h.mapEntryBits + 7) / 8;
        // The loop stops at mapLength entries or at the end of the map's bytes, whichever comes
        // first; an entry whose index falls past the table is dropped.
        for (size_t i = 0; i < h.mapLength && i * entryBytes < mapBytes; ++i) {
            const size_t index = h.mapFirst + i;
            if (index < m_map.size())
                m_map[index] = ColourOf(map + i * entryBytes, h.mapEntryBits, m_useAlpha);
        }
        return true;
    }

    int Bytes() const { return m_bytes; }

    uint32_t Decode(const uint8_t* p, int bits) const
    {
        if (m_type == kTypeGray) {
            // 16-bit gray is a gray byte followed by an alpha byte.
            const uint32_t alpha = bits == 16 && m_useAlpha ? p[1] : 0xffu;
            // Multiplying by 0x010101 copies the gray byte into blue, green and red: 0x80 gives
            // 0x808080.
            return alpha << 24 | uint32_t(p[0]) * 0x010101u;
        }
        if (m_type == kTypeMapped)
            return m_map[bits == 8 ? p[0] : Get16(p)];
        return ColourOf(p, bits, m_useAlpha);
    }

private:
    uint8_t m_type = 0;
    int m_bytes = 0;
    bool m_useAlpha = false;
    std::vector<uint32_t> m_map;
};

} // namespace

int CTgaReader::Read(const uint8_t* data, size_t size, CKXDib& target)
{
    if (!data || size < kHeaderSize)
        return ImageResult::FileFormat;
    const Header h = ParseHeader(data);
    const bool rle = (h.type & kRle) != 0;
    // Only types 0 to 3 and 8 to 11 pass; type 0 still fails later, in Init.
    if (h.mapType > 1 || h.width == 0 || h.height == 0 || (h.type & ~(kRle | 3)) != 0)
        return ImageResult::FileFormat;
    if ((long long)h.width * h.height > kMaxPixels)
        return ImageResult::FileFormat;

    size_t pos = kHeaderSize + h.idLength;
    // A map is skipped by its size even in a true-colour or gray file.
    const size_t mapBytes = h.mapType ? size_t(h.mapLength) * size_t((h.mapEntryBits + 7) / 8) : 0;
    // The second test subtracts only after pos is known not to exceed size, so no sum can wrap.
    if (pos > size || mapBytes > size - pos)
        return ImageResult::FileFormat;
    PixelDecoder decoder;
    if (!decoder.Init(h, data + pos, mapBytes))
        return ImageResult::FileFormat;
    pos += mapBytes;

    // Pixels in stored order; rows are placed afterwards.
    const size_t count = size_t(h.width) * h.height;
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(count);
    } catch (const std::bad_alloc&) {
        return ImageResult::NoMemory;
    }
    const size_t bytes = size_t(decoder.Bytes());
    if (!rle) {
        // Dividing instead of multiplying count by bytes keeps the test from overflowing.
        if ((size - pos) / bytes < count)
            return ImageResult::FileFormat;
        for (size_t i = 0; i < count; ++i, pos += bytes)
            pixels[i] = decoder.Decode(data + pos, h.pixelBits);
    } else {
        // Packets may run across rows but not past the picture.
        size_t i = 0;
        while (i < count) {
            if (pos >= size)
                return ImageResult::FileFormat;
            const uint8_t packet = data[pos++];
            // The low seven bits hold the count less one, 1 to 128 pixels; a packet reaching past
            // the last pixel is cut short rather than refused.
            const size_t n = std::min<size_t>((packet & 0x7f) + 1u, count - i);
            // A run packet: one stored pixel repeated n times.
            if (packet & 0x80) {
                if (size - pos < bytes)
                    return ImageResult::FileFormat;
                const uint32_t v = decoder.Decode(data + pos, h.pixelBits);
                pos += bytes;
                std::fill_n(pixels.begin() + std::ptrdiff_t(i), n, v);
            } else {
                // A raw packet: n stored pixels follow.
                if ((size - pos) / bytes < n)
                    return ImageResult::FileFormat;
                for (size_t k = 0; k < n; ++k, pos += bytes)
                    pixels[i + k] = decoder.Decode(data + pos, h.pixelBits);
            }
            i += n;
        }
    }

    CKXDib image;
    if (!image.Create(h.width, h.height, 32))
        return ImageResult::NoMemory;
    // Stored rows start at the bottom unless the top-down bit is set; the image's rows lie bottom
    // first too, so only a top-down file is placed in reverse.
    const bool topDown = (h.descriptor & kTopDown) != 0;
    const bool mirrored = (h.descriptor & kRightToLeft) != 0;
    for (int r = 0; r < h.height; ++r) {
        const uint32_t* src = pixels.data() + size_t(r) * h.width;
        uint8_t* dst = image.GetRow(topDown ? h.height - 1 - r : r);
        if (!mirrored) {
            std::memcpy(dst, src, size_t(h.width) * 4);
        } else {
            for (int x = 0; x < h.width; ++x)
                std::memcpy(dst + size_t(x) * 4, &src[h.width - 1 - x], 4);
        }
    }
    // Assigned last so that any failure before this leaves target as it was.
    target = std::move(image);
    return ImageResult::Success;
}
