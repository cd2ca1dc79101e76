// SPDX-License-Identifier: GPL-3.0-or-later
// The image record of project files and the CMemObj record it once used.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "DibTestUtil.h"
#include "image/CKXDib.h"
#include "image/CMemObj.h"
#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "base/CClassRegistry.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every reader in this file resolves class names through this one registry, built on the first
// call and kept for the process. It knows only CMemObj, which is the class that form 1 records
// name.
const CClassRegistry& Classes()
{
    static const CClassRegistry classes{&CMemObj::ClassInfo()};
    return classes;
}

void Append(Bytes& out, std::initializer_list<uint8_t> bytes)
{
    out.insert(out.end(), bytes);
}

// Writes v little-endian over four bytes that already exist at `at`, so the vector must already
// hold at least at + 4 bytes. For example, 1234 (0x04D2) becomes D2 04 00 00.
void Put32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

// Read after every record: the reader must stop exactly before it.
constexpr uint32_t kSentinel = 0x0DF0FECA;

// Form 2 of a 2 x 1 image at 32 bits, followed by the sentinel.
constexpr size_t kHeaderAt = 8;       // header bytes start here
// 116 = 4 bytes of form + 4 bytes of header length + the 108 header bytes that start at kHeaderAt.
constexpr size_t kPixelSizeAt = 116;  // DWORD pixel size
// Layout: form dword, header length, header, pixel size dword, pixels, then the sentinel that
// LoadExpectingSentinel checks for.
Bytes Form2()
{
    Bytes b;
    Append(b, {2, 0, 0, 0});          // form 2
    Append(b, {108, 0, 0, 0});        // header length
    Append(b, {108, 0, 0, 0,          // header: size 108
               2, 0, 0, 0,            //   width 2
               1, 0, 0, 0,            //   height 1 (bottom-up)
               1, 0, 32, 0,           //   planes 1, 32 bits
               0, 0, 0, 0,            //   uncompressed
               8, 0, 0, 0,            //   image size 8
               0x13, 0x0B, 0, 0,      //   2835 pixels per metre
               0x13, 0x0B, 0, 0});    //   (both ways)
    // The 32 header bytes listed above are padded with 76 zeros up to offset 116, so the pixel
    // size lands at kPixelSizeAt.
    b.resize(kHeaderAt + 108, 0);     //   the rest of the header is 0
    Append(b, {8, 0, 0, 0});          // pixel size
    // Read as little-endian dwords, the first pixel is 0x04030201 and the second 0x08070605. With
    // a height of 1 the single row is both top and bottom.
    Append(b, {1, 2, 3, 4, 5, 6, 7, 8});  // two pixels
    Append(b, {0xCA, 0xFE, 0xF0, 0x0D});  // sentinel
    return b;
}

// Form 1: two CMemObj object records, the bitmap header then the pixels.
Bytes Form1(int32_t width = 2, int32_t height = 1, uint16_t bpp = 32)
{
    Bytes b;
    Append(b, {1, 0, 0, 0});                         // form 1
    Append(b, {0xFF, 0xFF, 1, 0, 7, 0});             // new class, schema 1, name of 7
    Append(b, {'C', 'M', 'e', 'm', 'O', 'b', 'j'});
    Append(b, {1, 0, 0, 0, 32, 0, 0, 0, 16, 0, 0, 0});  // CMemObj 1, alignment 32, 16 bytes:
    Append(b, {40, 0, 0, 0});                        //   header size
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0});             //   width, height (set below)
    Append(b, {1, 0, 0, 0});                         //   planes 1, depth (set below)
    // After the planes/depth dword is appended, the last 12 bytes are width (4), height (4),
    // planes (2) and depth (2), so width is at size - 12, height at size - 8 and depth in the
    // final two bytes.
    Put32(b, b.size() - 12, uint32_t(width));
    Put32(b, b.size() - 8, uint32_t(height));
    b[b.size() - 2] = uint8_t(bpp);
    b[b.size() - 1] = uint8_t(bpp >> 8);
    // 0x8001 in little-endian order, which the record uses to point back to the class already
    // introduced instead of naming it again.
    Append(b, {0x01, 0x80});                         // class index 1 again
    Append(b, {1, 0, 0, 0, 32, 0, 0, 0, 8, 0, 0, 0});   // CMemObj 1, alignment 32, 8 bytes:
    Append(b, {1, 2, 3, 4, 5, 6, 7, 8});
    Append(b, {0xCA, 0xFE, 0xF0, 0x0D});             // sentinel
    return b;
}

// Loads the record; the sentinel must follow it.
void LoadExpectingSentinel(CKXDib& image, const Bytes& bytes)
{
    // The reader stands right after the record when Load returns, so the next dword must be the
    // sentinel and nothing may follow it. Reading short or long breaks one of these two checks.
    CArchiveReader ar(bytes.data(), bytes.size(), Classes());
    image.Load(ar);
    EXPECT_EQ(ar.ReadDword(), kSentinel);
    EXPECT_TRUE(ar.AtEnd());
}

} // namespace

TEST(ImageRecord, Form2ReadsAndWritesBackByteForByte)
{
    Bytes original = Form2();
    // Header offset 24 is the horizontal resolution (after size, width, height, planes/bits,
    // compression and image size), so Store must write back the value it read rather than a
    // default.
    Put32(original, kHeaderAt + 24, 1234); // an unusual resolution is kept
    CKXDib image;
    LoadExpectingSentinel(image, original);
    ASSERT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.IsModified(), 0);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x08070605u);

    // Store is expected to clear the modified flag, so the flag is set first to make that clearing
    // observable.
    image.SetModified(1);
    CArchiveWriter out;
    image.Store(out);
    EXPECT_EQ(image.IsModified(), 0);
    // The image writes only its own record, so the comparison drops the four sentinel bytes.
    original.resize(original.size() - 4); // no sentinel
    EXPECT_EQ(out.Bytes(), original);
}

TEST(ImageRecord, StoredImagesComeBackWithTheirDepth)
{
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        CKXDib image(3, 2, bpp);
        // Raw bytes i * 7, wrapping at 256, so row padding at 24 and 16 bits must survive the
        // round trip as well.
        for (int i = 0; i < image.GetImageSize(); ++i)
            image.GetBits()[i] = uint8_t(i * 7);
        CArchiveWriter out;
        image.Store(out);
        out.WriteDword(kSentinel);
        CKXDib back;
        LoadExpectingSentinel(back, out.Bytes());
        ASSERT_EQ(back.GetBitsPerPixel(), bpp);
        ASSERT_EQ(back.GetImageSize(), image.GetImageSize());
        EXPECT_EQ(std::memcmp(back.GetBits(), image.GetBits(), size_t(image.GetImageSize())), 0);
        // The whole header block must match, not just width, height and depth.
        EXPECT_EQ(std::memcmp(back.GetHeader(), image.GetHeader(), CKXDib::kHeaderBlockSize), 0);
    }
}

TEST(ImageRecord, EmptyImage)
{
    CKXDib empty;
    CArchiveWriter out;
    empty.Store(out);
    // An empty image is form 2 with a header length of 0 and nothing after it.
    EXPECT_EQ(out.Bytes(), (Bytes{2, 0, 0, 0, 0, 0, 0, 0}));
    Bytes bytes = out.Bytes();
    Append(bytes, {0xCA, 0xFE, 0xF0, 0x0D});
    CKXDib image(4, 4, 32);
    // Loading the empty record must also discard the 4 x 4 pixels that were there before.
    LoadExpectingSentinel(image, bytes);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.IsModified(), 0);
}

TEST(ImageRecord, Form1IsRead)
{
    CKXDib image;
    LoadExpectingSentinel(image, Form1());
    ASSERT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    // Bytes 1..4 of the second CMemObj become the first pixel.
    EXPECT_EQ(PixelAt(image, 0, 0), 0x04030201u);
    EXPECT_EQ(image.IsModified(), 0);
    // Written back as form 2.
    CArchiveWriter out;
    image.Store(out);
    // The first byte of the stored record is the low byte of the form, now 2.
    EXPECT_EQ(out.Bytes()[0], 2);
}

// Headers that describe no image we can hold: the pixels are skipped and
// the image stays empty, the record is still read to its end.
TEST(ImageRecord, UnusableHeadersLeaveTheImageEmpty)
{
    struct Case { const char* what; size_t at; uint32_t value; };
    // Values at header offset 12 pack planes in the low word and bits in the high word: 0x00080001
    // is 1 plane at 8 bits, and 0x00200002 is 2 planes at 32 bits. A height of 0x7FFFFFFF with
    // width 2 at 4 bytes a pixel overflows 32 bits.
    const Case cases[] = {
        {"width 0", kHeaderAt + 4, 0},
        {"negative height", kHeaderAt + 8, uint32_t(-1)},
        {"8 bits", kHeaderAt + 12, 0x00080001},
        {"2 planes", kHeaderAt + 12, 0x00200002},
        {"run-length compressed", kHeaderAt + 16, 1},
        {"pixels larger than the file", kHeaderAt + 4, 4},
        {"3.6 GB of pixels", kHeaderAt + 4, 30000},
        {"overflowing size", kHeaderAt + 8, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = Form2();
        Put32(bytes, c.at, c.value);
        // 30000 x 30000 x 4 bytes is 3.6 GB, which needs the height changed as well as the width
        // that the single patch sets.
        if (c.at == kHeaderAt + 4 && c.value == 30000)
            Put32(bytes, kHeaderAt + 8, 30000);
        // The image starts non-empty so that emptying it can be seen.
        CKXDib image(1, 1, 32);
        LoadExpectingSentinel(image, bytes);
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(ImageRecord, Form2PixelSizeDifferentFromTheImage)
{
    // Fewer pixel bytes than the image holds: the rest stays 0.
    Bytes shorter = Form2();
    Put32(shorter, kPixelSizeAt, 4);
    // The pixel size dword occupies 116..119 and the pixels 120..127, so this erases bytes
    // 124..127, the second pixel, and the sentinel follows directly.
    shorter.erase(shorter.begin() + kPixelSizeAt + 8, shorter.begin() + kPixelSizeAt + 12);
    {
        // Pixel memory that held other pixels just before is cleared all the same.
        CKXDib before;
        // Freed just before the next load, so its pixel memory may be handed out again to the next
        // image.
        LoadExpectingSentinel(before, Form2());
    }
    CKXDib image;
    LoadExpectingSentinel(image, shorter);
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(PixelAt(image, 0, 0), 0x04030201u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0u);

    // More: the surplus is skipped.
    Bytes longer = Form2();
    Put32(longer, kPixelSizeAt, 10);
    // The 2 surplus bytes go after the 8 pixel bytes and before the sentinel. The image is reused,
    // so loading replaces what it held.
    longer.insert(longer.begin() + kPixelSizeAt + 12, {9, 9});
    LoadExpectingSentinel(image, longer);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x08070605u);
}

TEST(ImageRecord, BrokenRecordsThrowAndLeaveTheImageEmpty)
{
    using Cause = CArchiveException::Cause;
    struct Case { const char* what; Bytes bytes; Cause cause; };
    auto with = [](size_t at, uint32_t v) { Bytes b = Form2(); Put32(b, at, v); return b; };
    auto cut = [](Bytes b, size_t size) { b.resize(size); return b; };
    const Case cases[] = {
        {"header over 112 bytes", with(4, 113), Cause::BadData},
        {"header length beyond the data", with(4, 112), Cause::EndOfFile},
        {"cut in the header", cut(Form2(), 60), Cause::EndOfFile},
        {"cut before the pixel size", cut(Form2(), kPixelSizeAt + 2), Cause::EndOfFile},
        {"pixel size beyond the data", with(kPixelSizeAt, 0x7FFFFFF0), Cause::EndOfFile},
        {"cut in the pixels", cut(Form2(), kPixelSizeAt + 7), Cause::EndOfFile},
        {"no form", Bytes{2, 0}, Cause::EndOfFile},
        {"form 1 cut", cut(Form1(), 40), Cause::EndOfFile},
        {"form 1 CMemObj of a later version", [] { Bytes b = Form1(); b[19] = 2; return b; }(), Cause::BadData},
        {"form 1 CMemObj longer than the data", [] { Bytes b = Form1(); Put32(b, 27, 0xFFFFFF00); return b; }(),
         Cause::EndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A 3 x 3 start shows that even a throwing Load leaves the image empty.
        CKXDib image(3, 3, 32);
        CArchiveReader ar(c.bytes.data(), c.bytes.size(), Classes());
        try {
            image.Load(ar);
            // Reached only if Load returns without throwing.
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.GetCause(), c.cause) << e.what();
        }
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(ImageRecord, OtherFormsLeaveTheImageEmptyAndReadingGoesOn)
{
    // Each record is just the form dword, so Load must read that dword alone and stop before the
    // sentinel.
    for (const uint32_t form : {0u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(form);
        Bytes b(4);
        Put32(b, 0, form);
        Append(b, {0xCA, 0xFE, 0xF0, 0x0D});
        CKXDib image(3, 3, 32);
        // Set beforehand so that clearing the flag on an unknown form shows.
        image.SetModified(1);
        LoadExpectingSentinel(image, b);
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_FALSE(image.IsModified());
    }
}

TEST(ImageRecord, Form1WithUnusableHeaderStaysEmpty)
{
    struct Case { int32_t w, h; uint16_t bpp; };
    // The last case asks for 100000 x 100000 x 4 = 40 GB. The 8 pixel bytes in the second object
    // must still be read past for the sentinel check to pass.
    for (const Case& c : {Case{0, 1, 32}, Case{2, -1, 32}, Case{2, 1, 8}, Case{100000, 100000, 32}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " x " << c.bpp);
        CKXDib image;
        LoadExpectingSentinel(image, Form1(c.w, c.h, c.bpp));
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(CMemObj, AlignsAndRoundTrips)
{
    CMemObj block;
    // A zero-byte request gives no block and a size of 0.
    EXPECT_EQ(block.Alloc(0), nullptr);
    EXPECT_EQ(block.Size(), 0u);
    uint8_t* p = block.Alloc(5);
    ASSERT_NE(p, nullptr);
    // Alloc(5) still gives a block aligned to 32 bytes.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    std::memcpy(p, "hello", 5);

    CArchiveWriter out;
    out.WriteObject(&block);
    CArchiveReader in(out.Bytes().data(), out.Bytes().size(), Classes());
    // The class name is resolved through Classes(), so reading back yields a CMemObj with the same
    // size, bytes and alignment.
    auto back = in.ReadObjectOf<CMemObj>();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Size(), 5u);
    EXPECT_EQ(std::memcmp(back->Data(), "hello", 5), 0);
    EXPECT_EQ(back->Alignment(), 32);
    EXPECT_TRUE(in.AtEnd());

    block.Free();
    EXPECT_EQ(block.Data(), nullptr);
}
