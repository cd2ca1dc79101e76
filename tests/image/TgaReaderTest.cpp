// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "DibTestUtil.h"
#include "image/CKXDib.h"
#include "image/CTgaReader.h"
#include "image/ImageResult.h"

namespace {

// A 3 x 2 run-length encoded true-colour file, 24 bits, rows from the top.
const std::vector<uint8_t> kRleTopDown = {
    0, 0, 10,                 // no id, no colour map, type 10 (RLE true colour)
    0, 0, 0, 0, 0,            // colour map spec (unused)
    0, 0, 0, 0,               // origin
    3, 0, 2, 0,               // 3 x 2
    24, 0x20,                 // 24 bits, first row at the top
    0x83, 10, 20, 30,         // run of 4 pixels (b, g, r): across the row end
    0x01, 1, 2, 3, 4, 5, 6,   // 2 literal pixels
};

// A 2 x 1 colour-mapped file, uncompressed, bottom-up, map of 2 entries
// starting at index 5.
const std::vector<uint8_t> kMapped = {
    0, 1, 1,                  // no id, a colour map, type 1 (colour-mapped)
    5, 0, 2, 0, 24,           // map starts at 5, 2 entries of 24 bits
    0, 0, 0, 0,               // origin
    2, 0, 1, 0,               // 2 x 1
    8, 0,                     // 8-bit indices
    0, 0, 255,                // entry 5: red
    255, 0, 0,                // entry 6: blue
    6, 5,                     // pixels: blue, red
};

} // namespace

TEST(TgaReader, ReadsRunsAcrossRowsAndColourMaps)
{
    CKXDib image;
    ASSERT_EQ(CTgaReader::Read(kRleTopDown.data(), kRleTopDown.size(), image), ImageResult::Success);
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(PixelAt(image, 0, 0), Bgra(10, 20, 30, 255));
    EXPECT_EQ(PixelAt(image, 2, 0), Bgra(10, 20, 30, 255));
    EXPECT_EQ(PixelAt(image, 0, 1), Bgra(10, 20, 30, 255));
    EXPECT_EQ(PixelAt(image, 1, 1), Bgra(1, 2, 3, 255));
    EXPECT_EQ(PixelAt(image, 2, 1), Bgra(4, 5, 6, 255));

    ASSERT_EQ(CTgaReader::Read(kMapped.data(), kMapped.size(), image), ImageResult::Success);
    ASSERT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(PixelAt(image, 0, 0), Bgra(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(image, 1, 0), Bgra(0, 0, 255, 255));
}

TEST(TgaReader, RefusesBrokenFilesAndKeepsTheTarget)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto with = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    const std::vector<uint8_t> shortRun(kRleTopDown.begin(), kRleTopDown.end() - 1);
    const std::vector<uint8_t> noHeader(kRleTopDown.begin(), kRleTopDown.begin() + 17);
    const std::vector<uint8_t> shortMap(kMapped.begin(), kMapped.begin() + 22);
    const Case cases[] = {
        {"literal packet cut short", shortRun},
        {"header cut short", noHeader},
        {"zero width", with(kRleTopDown, 12, 0)},
        {"unknown type", with(kRleTopDown, 2, 4)},
        {"huffman type", with(kRleTopDown, 2, 32)},
        {"12-bit pixels", with(kRleTopDown, 16, 12)},
        {"id longer than the file", with(kRleTopDown, 0, 200)},
        {"colour map cut short", shortMap},
        {"map of 12-bit entries", with(kMapped, 7, 12)},
        {"too many pixels", with(with(kRleTopDown, 13, 0xff), 15, 0xff)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKXDib image(1, 1, 32);
        image.FillValue(0xabcdef01);
        EXPECT_EQ(CTgaReader::Read(c.bytes.data(), c.bytes.size(), image), ImageResult::FileFormat);
        EXPECT_EQ(image.GetWidth(), 1);
        EXPECT_EQ(PixelAt(image, 0, 0), 0xabcdef01u);
    }
}

namespace {

// Writes a small picture as a TGA file of any kind the format allows, so
// that every combination of kind, alpha, compression and origin can be read
// back and compared with what the kind can hold.
struct TgaVariant {
    const char* what;
    uint8_t type;      // 1 mapped, 2 true colour, 3 gray (the RLE bit is added below)
    int bits;          // bits per stored pixel (the index size for mapped files)
    int mapBits;       // bits per colour-map entry (mapped files)
    int alphaBits;     // declared in the descriptor
};

// What a pixel becomes after a trip through a kind of file.
uint32_t Representable(uint32_t px, int bits, bool gray, int alphaBits)
{
    const uint32_t a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
    if (gray)
        return (bits == 16 && alphaBits ? a : 0xffu) << 24 | g * 0x010101u;
    if (bits == 15 || bits == 16) {
        auto q = [](uint32_t c) { return ((c >> 3) << 3) | (c >> 5); };
        const uint32_t alpha = bits == 16 && alphaBits ? (a >= 128 ? 0xffu : 0u) : 0xffu;
        return alpha << 24 | q(r) << 16 | q(g) << 8 | q(b);
    }
    return (bits == 32 && alphaBits ? a : 0xffu) << 24 | (px & 0xffffff);
}

void PutColour(std::vector<uint8_t>& out, uint32_t px, int bits, bool gray)
{
    if (gray) {
        out.push_back(uint8_t(px >> 8));
        if (bits == 16)
            out.push_back(uint8_t(px >> 24));
    } else if (bits == 15 || bits == 16) {
        const uint32_t v = ((px >> 19) & 0x1f) << 10 | ((px >> 11) & 0x1f) << 5 | ((px >> 3) & 0x1f) |
                           (px >> 31) << 15;
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    } else {
        for (int i = 0; i < bits / 8; ++i)
            out.push_back(uint8_t(px >> (8 * i)));
    }
}

std::vector<uint8_t> EncodeTga(const std::vector<uint32_t>& topDown, int w, int h, const TgaVariant& v, bool rle,
                               bool topOrigin, bool rightOrigin)
{
    const bool mapped = v.type == 1, gray = v.type == 3;
    std::vector<uint32_t> map;
    const int mapFirst = 3;
    std::vector<uint32_t> stream; // what each stored pixel holds (an index for mapped files)
    for (int r = 0; r < h; ++r) {
        const int y = topOrigin ? r : h - 1 - r;
        for (int c = 0; c < w; ++c) {
            const uint32_t px = topDown[size_t(y * w + (rightOrigin ? w - 1 - c : c))];
            if (!mapped) {
                stream.push_back(px);
                continue;
            }
            auto it = std::find(map.begin(), map.end(), px);
            if (it == map.end())
                it = map.insert(map.end(), px);
            stream.push_back(uint32_t(mapFirst + (it - map.begin())));
        }
    }
    std::vector<uint8_t> out = {0, uint8_t(mapped), uint8_t(v.type | (rle ? 8 : 0))};
    const size_t mapLength = mapped ? map.size() : 0;
    const uint8_t header[] = {uint8_t(mapped ? mapFirst : 0), 0, uint8_t(mapLength), uint8_t(mapLength >> 8),
                              uint8_t(mapped ? v.mapBits : 0), 0, 0, 0, 0, uint8_t(w), 0, uint8_t(h), 0,
                              uint8_t(v.bits),
                              uint8_t(v.alphaBits | (topOrigin ? 0x20 : 0) | (rightOrigin ? 0x10 : 0))};
    out.insert(out.end(), std::begin(header), std::end(header));
    for (uint32_t entry : map)
        PutColour(out, entry, v.mapBits, false);
    auto put = [&](uint32_t value) {
        if (mapped) {
            out.push_back(uint8_t(value));
            if (v.bits == 16)
                out.push_back(uint8_t(value >> 8));
        } else {
            PutColour(out, value, v.bits, gray);
        }
    };
    if (!rle) {
        for (uint32_t value : stream)
            put(value);
        return out;
    }
    // Runs of equal pixels become run packets, the rest literal packets;
    // packets run across rows.
    size_t i = 0;
    while (i < stream.size()) {
        size_t run = 1;
        while (i + run < stream.size() && run < 128 && stream[i + run] == stream[i])
            ++run;
        if (run > 1) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            put(stream[i]);
            i += run;
            continue;
        }
        size_t n = 1;
        while (i + n < stream.size() && n < 128 && stream[i + n] != stream[i + n - 1])
            ++n;
        if (i + n < stream.size() && n > 1)
            --n; // leave the start of the next run to its run packet
        out.push_back(uint8_t(n - 1));
        for (size_t k = 0; k < n; ++k)
            put(stream[i + k]);
        i += n;
    }
    return out;
}

} // namespace

// Every kind of TGA file, with and without alpha, plain and run-length
// encoded, from each of the four origins, reads back as the picture.
TEST(TgaReader, ReadsEveryVariant)
{
    const int w = 5, h = 3;
    // Top row one colour (a run across the row end into the next row);
    // alpha varies so a dropped or misplaced alpha shows.
    const std::vector<uint32_t> picture = {
        0xff4080c0, 0xff4080c0, 0xff4080c0, 0xff4080c0, 0xff4080c0,
        0xff4080c0, 0x20102030, 0x80f0e0d0, 0xc0000000, 0x00ffffff,
        0xff10ff10, 0xa0ff00ff, 0xff102030, 0x00ffffff, 0xff808080,
    };
    const TgaVariant variants[] = {
        {"true colour 15", 2, 15, 0, 0},
        {"true colour 16", 2, 16, 0, 0},
        {"true colour 16, alpha bit", 2, 16, 0, 1},
        {"true colour 24", 2, 24, 0, 0},
        {"true colour 32", 2, 32, 0, 0},
        {"true colour 32, alpha", 2, 32, 0, 8},
        {"gray 8", 3, 8, 0, 0},
        {"gray 16", 3, 16, 0, 0},
        {"gray 16, alpha", 3, 16, 0, 8},
        {"mapped, 24-bit map", 1, 8, 24, 0},
        {"mapped, 15-bit map", 1, 8, 15, 0},
        {"mapped, 16-bit map, alpha bit", 1, 8, 16, 1},
        {"mapped, 32-bit map, alpha", 1, 8, 32, 8},
        {"mapped, 16-bit indices", 1, 16, 24, 0},
    };
    for (const TgaVariant& v : variants)
        for (int rle = 0; rle < 2; ++rle)
            for (int origin = 0; origin < 4; ++origin) {
                const bool top = origin & 1, right = origin & 2;
                SCOPED_TRACE(std::string(v.what) + (rle ? ", RLE" : "") + (top ? ", top" : ", bottom") +
                             (right ? " right" : " left"));
                const std::vector<uint8_t> file = EncodeTga(picture, w, h, v, rle, top, right);
                CKXDib image;
                ASSERT_EQ(CTgaReader::Read(file.data(), file.size(), image), ImageResult::Success);
                ASSERT_EQ(image.GetWidth(), w);
                ASSERT_EQ(image.GetHeight(), h);
                const int colourBits = v.type == 1 ? v.mapBits : v.bits;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t want =
                            Representable(picture[size_t(y * w + x)], colourBits, v.type == 3, v.alphaBits);
                        ASSERT_EQ(PixelAt(image, x, y), want) << "at " << x << ", " << y;
                    }
            }
}
