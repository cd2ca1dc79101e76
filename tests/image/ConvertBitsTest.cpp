// SPDX-License-Identifier: GPL-3.0-or-later
// Depth conversion, the fixed palette and the 8-bit reduction.
#include <gtest/gtest.h>
#include <random>

#include "tests/face/FaceTestUtil.h"
#include "image/CBitmapProcessor.h"
#include "image/CFixedPalette.h"
#include "base/CArchiveReader.h"

using namespace facetest;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes v at byte at, low byte first; out must already hold at + 4 bytes.
void Put32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// An image record (form 2) of a 2 x 1 image at 16 bits with colour masks,
// the way a loaded 5-6-5 bitmap arrives.
CKXDib BitFields565(uint16_t left, uint16_t right)
{
    // Layout: form, header length, the 108-byte header, a pixel byte count, then one word holding
    // both 16-bit pixels, with left in the low half.
    Bytes record(4 + 4 + 108 + 4 + 4, 0);
    Put32(record, 0, 2);        // form 2
    Put32(record, 4, 108);      // header length
    const size_t h = 8;
    Put32(record, h + 0, 108);  // header size
    Put32(record, h + 4, 2);    // width
    Put32(record, h + 8, 1);    // height
    record[h + 12] = 1;         // planes
    record[h + 14] = 16;        // bit count
    Put32(record, h + 16, 3);   // compression: bit fields
    Put32(record, h + 20, 4);   // image size
    Put32(record, h + 40, 0xf800); // red mask
    Put32(record, h + 44, 0x07e0); // green mask
    Put32(record, h + 48, 0x001f); // blue mask
    Put32(record, h + 108, 4);  // pixel bytes
    Put32(record, h + 112, uint32_t(left) | uint32_t(right) << 16);
    CKXDib image;
    CArchiveReader reader(record.data(), record.size());
    // Load's result goes unchecked here; the test cases assert instead that the image is not
    // empty.
    image.Load(reader);
    return image;
}

CKXDib Words555(std::initializer_list<uint16_t> words)
{
    // Words go in low byte first. With no masks given, the test reads them as 5-5-5.
    CKXDib image(int(words.size()), 1, 16);
    size_t i = 0;
    for (const uint16_t w : words) {
        image.GetRow(0)[i++] = uint8_t(w);
        image.GetRow(0)[i++] = uint8_t(w >> 8);
    }
    return image;
}

} // namespace

TEST(ConvertBits, To555WithPaddedRows)
{
    CKXDib image(3, 2, 32);
    Put(image, 0, 0, Quad(255, 0, 0));
    Put(image, 1, 0, Quad(0, 255, 0));
    Put(image, 2, 0, Quad(8, 16, 24));
    Put(image, 0, 1, Quad(255, 255, 255));
    CBitmapProcessor processor;
    Bytes out{1, 2, 3};
    // out starts non-empty to show that it is replaced. Quad takes red, green, blue: (8, 16, 24)
    // packs to 1 << 10 | 2 << 5 | 3 = 0x0443, stored as 43 04.
    ASSERT_EQ(processor.ConvertBits(image, 16, out), 1);
    // Stride 8: three words and two bytes of padding; bottom row first.
    const Bytes expected{0xff, 0x7f, 0, 0, 0, 0, 0, 0,
                         0x00, 0x7c, 0xe0, 0x03, 0x43, 0x04, 0, 0};
    EXPECT_EQ(out, expected);
}

TEST(ConvertBits, From16BitsPlainAndWithColourMasks)
{
    CBitmapProcessor processor;
    struct Case {
        const char* what;
        CKXDib image;
        Bytes rgb24; // blue, green, red per pixel, padded
    };
    // Channels widen by a plain shift: 5-bit 31 gives 248 and 6-bit 63 gives 252. In 5-6-5, 0x8410
    // holds 16, 32 and 16, which gives the gray 128, 128, 128. Rows of 6 bytes pad to 8.
    Case cases[] = {
        {"5-5-5", Words555({0x7c00, 0x03e0, 0x001f, 0x7fff}),
         {0, 0, 248, 0, 248, 0, 248, 0, 0, 248, 248, 248}},
        {"5-6-5 through its masks", BitFields565(0xf800, 0x07e0), {0, 0, 248, 0, 252, 0, 0, 0}},
        {"5-6-5, mixed", BitFields565(0x001f, 0x8410), {248, 0, 0, 128, 128, 128, 0, 0}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.image.IsEmpty());
        Bytes out;
        ASSERT_EQ(processor.ConvertBits(c.image, 24, out), 1);
        EXPECT_EQ(out, c.rgb24);
        ASSERT_EQ(processor.ConvertBits(c.image, 32, out), 1);
        // At 32 bits no row needs padding. Each pixel is the 24-bit triple plus alpha 255.
        ASSERT_EQ(out.size(), size_t(c.image.GetWidth()) * 4);
        for (int x = 0; x < c.image.GetWidth(); ++x) {
            EXPECT_EQ(0, std::memcmp(&out[size_t(x) * 4], &c.rgb24[size_t(x) * 3], 3));
            EXPECT_EQ(out[size_t(x) * 4 + 3], 255);
        }
    }
}

TEST(ConvertBits, SameDepthCopiesAndOtherDepthsFail)
{
    CKXDib image(5, 3, 24);
    for (int i = 0; i < image.GetImageSize(); ++i)
        image.GetBits()[i] = uint8_t(i * 7);
    CBitmapProcessor processor;
    Bytes out;
    ASSERT_EQ(processor.ConvertBits(image, 24, out), 1);
    // At the same depth the buffer is copied byte for byte, padding included (15-byte rows padded
    // to 16).
    EXPECT_EQ(out, Bytes(image.GetBits(), image.GetBits() + image.GetImageSize()));
    // Unsupported depths fail and leave out empty.
    for (const int bpp : {0, 1, 4, 12, 15, 64}) {
        SCOPED_TRACE(bpp);
        EXPECT_EQ(processor.ConvertBits(image, bpp, out), 0);
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(processor.ConvertBits(CKXDib(), 24, out), 0);
}

TEST(FixedPalette, EntriesAndNearestColour)
{
    const auto& e = CFixedPalette::Entries();
    auto rgb = [](const CFixedPalette::Rgb& c) { return std::array{int(c.red), int(c.green), int(c.blue)}; };
    // Indices from 16 on follow 16 + 36r + 6g + b over levels in steps of 51, so 16 + 36 + 12 + 3
    // is (51, 102, 153). The remaining checks pin entries before and after that block.
    EXPECT_EQ(rgb(e[15]), (std::array{240, 240, 240}));
    EXPECT_EQ(rgb(e[16 + 36 * 1 + 6 * 2 + 3]), (std::array{51, 102, 153}));
    EXPECT_EQ(rgb(e[233]), (std::array{0, 0, 128}));
    EXPECT_EQ(rgb(e[240]), (std::array{192, 192, 192}));
    EXPECT_EQ(rgb(e[245]), (std::array{255, 0, 255}));
    EXPECT_EQ(rgb(e[250]), (std::array{250, 250, 250}));

    // The search that skips most of the table against trying every entry.
    std::mt19937 random(99);
    std::uniform_int_distribution<int> byte(0, 255);
    // Brute force over all 256 entries by squared distance. The strict < keeps the lowest index on
    // ties, and Nearest must agree. The fixed seed repeats the same 20000 colours.
    for (int i = 0; i < 20000; ++i) {
        const int r = byte(random), g = byte(random), b = byte(random);
        int best = 0, bestDistance = 1 << 30;
        for (int k = 0; k < 256; ++k) {
            const int dr = e[size_t(k)].red - r, dg = e[size_t(k)].green - g, db = e[size_t(k)].blue - b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance)
                best = k, bestDistance = d;
        }
        ASSERT_EQ(CFixedPalette::Nearest(r, g, b), best) << r << ", " << g << ", " << b;
    }
}

TEST(ConvertBits, To8BitsThroughTheFixedPalette)
{
    CBitmapProcessor processor;
    // Colours of the palette come out as their lowest index, undithered.
    struct Entry {
        int r, g, b, index;
    } row[] = {{0, 0, 0, 0}, {255, 255, 255, 231}, {128, 0, 128, 237}, {255, 0, 255, 201},
               {248, 248, 248, 248}, {192, 192, 192, 12}, {51, 102, 153, 67}};
    CKXDib image(7, 2, 32);
    for (int x = 0; x < 7; ++x) {
        Put(image, x, 0, Quad(row[x].r, row[x].g, row[x].b));
        Put(image, x, 1, Quad(row[6 - x].r, row[6 - x].g, row[6 - x].b));
    }
    Bytes out;
    ASSERT_EQ(processor.ConvertBits(image, 8, out), 1);
    // Rows of 7 bytes pad to 8; two rows give 16.
    ASSERT_EQ(out.size(), 16u); // stride 8
    for (int x = 0; x < 7; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(out[8 + size_t(x)], row[x].index); // top row is memory row 1
        EXPECT_EQ(out[size_t(x)], row[6 - x].index);
    }

    // A gray between entries is dithered: its mean survives (the nearest
    // entry alone would be 102).
    CKXDib gray(64, 64, 24);
    std::fill(gray.GetBits(), gray.GetBits() + gray.GetImageSize(), uint8_t(100));
    ASSERT_EQ(processor.ConvertBits(gray, 8, out), 1);
    ASSERT_EQ(out.size(), 64u * 64u);
    double sum = 0;
    for (const uint8_t index : out)
        sum += CFixedPalette::Entries()[index].green;
    // Dithering over a 64 x 64 flat gray must keep the mean green of the chosen entries within 0.5
    // of 100.
    EXPECT_NEAR(sum / out.size(), 100, 0.5);
}
