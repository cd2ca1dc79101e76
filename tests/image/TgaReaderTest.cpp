#include <gtest/gtest.h>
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
