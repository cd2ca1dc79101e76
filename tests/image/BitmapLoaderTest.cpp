// SPDX-License-Identifier: GPL-3.0-or-later
// Image files through CBitmapLoader. The files of tests/data/images are all
// made from one US Navy photograph of Grace Hopper (see SOURCES.md).
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "DibTestUtil.h"
#include "image/CKXDib.h"
#include "image/ImageResult.h"
#include "image/qt/CBitmapLoader.h"
#include "image/qt/CImageWriter.h"
#include "base/CErrorLog.h"
#include "base/CProgressSink.h"

namespace {

std::string DataFile(const std::string& name)
{
    return std::string(VT_TEST_DATA_DIR) + "/images/" + name;
}

std::string Scratch(const std::string& name)
{
    return std::string(VT_TEST_SCRATCH_DIR) + "/loader_" + name;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Largest and mean difference of blue, green and red between two images of
// one size, over the pixels of b with at least minAlpha; b upside down when
// flipped.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference Compare(const CKXDib& a, const CKXDib& b, bool flipped = false, uint32_t minAlpha = 0)
{
    Difference d;
    long long sum = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const uint32_t p = PixelAt(a, x, y), q = PixelAt(b, x, flipped ? b.GetHeight() - 1 - y : y);
            if (q >> 24 < minAlpha)
                continue;
            for (int shift = 0; shift < 24; shift += 8) {
                const int diff = std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
                d.largest = std::max(d.largest, diff);
                sum += diff;
            }
        }
    d.mean = double(sum) / (3.0 * a.GetWidth() * a.GetHeight());
    return d;
}

// Every pixel different, alpha varying (never all zero).
void FillTestPicture(CKXDib& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            SetPixel(image, x, y, Bgra(uint8_t(y * 7), uint8_t(x * 5), uint8_t(x + y * 3), uint8_t(x * 9 + y)));
}

class RecordingSink : public CProgressSink {
public:
    void SetRange(int low, int high) override { rangeLow = low, rangeHigh = high; }
    void SetStep(int s) override { step = s; }
    void SetPos(int p) override { positions.push_back(pos = p); }
    void StepIt() override { positions.push_back(pos += step); }
    int rangeLow = -1, rangeHigh = -1, step = 0, pos = 0;
    std::vector<int> positions;
};

} // namespace

TEST(BitmapLoader, LoadsEveryTestImage)
{
    CBitmapLoader loader;
    CKXDib reference;
    ASSERT_EQ(loader.Load(DataFile("bmp_24bit_v3.bmp"), &reference), 0);
    ASSERT_EQ(reference.GetWidth(), 128);
    ASSERT_EQ(reference.GetHeight(), 128);

    // The 1-bit file is the reference cut at half grey: white where red,
    // green and blue add up to 384 or more, else black (see SOURCES.md).
    CKXDib halfGrey;
    halfGrey.CopyFrom(reference);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const uint32_t p = PixelAt(reference, x, y);
            const bool white = (p & 0xff) + (p >> 8 & 0xff) + (p >> 16 & 0xff) >= 384;
            SetPixel(halfGrey, x, y, (p & 0xff000000u) | (white ? 0xffffffu : 0));
        }

    struct Case {
        const char* file;
        int result;
        int largest;   // largest channel difference from the reference
        double mean;   // and the mean
        bool flipped;  // upside down against the reference
        const CKXDib* against = nullptr;  // another reference than the 24-bit file
    };
    // The TGA files declare the bottom row first but hold the top row first
    // (see SOURCES.md): read as declared they stand on their heads. The
    // bounds of the lossy forms lie a little above what they measure
    // (16-bit: 14 and 5.3; 8-bit RLE and GIF, 256 colours: 58 and 3.5; the
    // PNG palette: 88 and 6.7; JPEG: 17 and 1.5), so a row, a colour or a
    // channel out of place fails them.
    const Case cases[] = {
        {"bmp_24bit_v3.bmp", 0, 0, 0, false},
        {"bmp_32bit_v5.bmp", 0, 0, 0, false},
        {"png_rgba8.png", 0, 0, 0, false},
        {"tiff_rgb_lzw.tif", 0, 0, 0, false},
        {"tga_24bit_rle.tga", 0, 0, 0, true},
        {"tga_32bit_raw.tga", 0, 0, 0, true},
        {"bmp_16bit_565.bmp", 0, 16, 6, false},
        {"bmp_8bit_rle.bmp", 0, 64, 4, false},
        {"png_palette.png", 0, 96, 7.5, false},
        {"gif_single.gif", 0, 64, 4, false},
        {"jpeg_baseline.jpg", 0, 20, 2, false},
        {"jpeg_progressive.jpg", 0, 20, 2, false},
        {"bmp_1bit.bmp", 0, 0, 0, false, &halfGrey},
        {"gif_animated_4frames.gif", 17, 0, 0, false},
        {"tiff_multipage_3.tif", 17, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CKXDib image(3, 2, 32);
        image.FillValue(0x12345678);
        ASSERT_EQ(loader.Load(DataFile(c.file), &image), c.result);
        if (c.result != 0) {
            // Nothing of a multi-page file is loaded.
            EXPECT_EQ(image.GetWidth(), 3);
            EXPECT_EQ(PixelAt(image, 0, 0), 0x12345678u);
            continue;
        }
        ASSERT_EQ(image.GetBitsPerPixel(), 32);
        ASSERT_EQ(image.GetWidth(), 128);
        ASSERT_EQ(image.GetHeight(), 128);
        const Difference d = Compare(image, c.against ? *c.against : reference, c.flipped);
        EXPECT_LE(d.largest, c.largest);
        EXPECT_LE(d.mean, c.mean);
    }
}

TEST(BitmapLoader, LoadFailuresLeaveTheTargetAndAreLogged)
{
    const std::string png = Scratch("truncated.png");
    {
        const std::vector<uint8_t> whole = ReadBytes(DataFile("png_rgba8.png"));
        std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 200);
    }
    const std::string tga = Scratch("truncated.tga");
    {
        const std::vector<uint8_t> whole = ReadBytes(DataFile("tga_32bit_raw.tga"));
        std::ofstream(tga, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 1000);
    }
    struct Case {
        std::string path;
        int result;
        int lastResult;
    };
    const Case cases[] = {
        {Scratch("missing.png"), 6, ImageResult::FileNotFound},
        {png, 6, ImageResult::FileFormat},
        {tga, 6, ImageResult::FileFormat},
        {DataFile("../SOURCES.md"), 6, ImageResult::FileFormat},
    };
    CBitmapLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CKXDib image(3, 2, 32);
        image.FillValue(0x12345678);
        const unsigned long logged = CErrorLog::Instance().Count();
        EXPECT_EQ(loader.Load(c.path, &image), c.result);
        EXPECT_EQ(loader.GetLastResult(), c.lastResult);
        EXPECT_EQ(CErrorLog::Instance().Count(), logged + 1);
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(PixelAt(image, 0, 0), 0x12345678u);
    }
    CKXDib image;
    EXPECT_EQ(loader.Load("", &image), 3);
    EXPECT_EQ(loader.Load(DataFile("png_rgba8.png"), nullptr), 3);
}

// Lossless formats give back every pixel; 32-bit ones their alpha too.
// TIFF keeps colours multiplied by alpha, so only fairly opaque pixels
// come back exactly.
TEST(BitmapLoader, SaveAndLoadRoundTrips)
{
    struct Case {
        const char* extension;
        bool limitBmp;
        bool keepsAlpha;
        int largest;
        uint32_t minAlpha; // compared pixels
    };
    const Case cases[] = {
        {".bmp", false, true, 0, 0}, {".bmp", true, false, 0, 0}, {".png", true, true, 0, 0},
        {".tif", true, true, 1, 128}, {".tga", true, true, 0, 0}, {".JPG", true, false, 40, 0},
    };
    CKXDib picture(37, 23, 32);
    FillTestPicture(picture);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + (c.limitBmp ? " limited" : ""));
        CBitmapLoader loader;
        loader.SetLimitBitmapDepth(c.limitBmp);
        const std::string path = Scratch(std::string("roundtrip") + (c.limitBmp ? "" : "32") + c.extension);
        ASSERT_EQ(loader.SaveAs(&picture, path, 0), 0);
        EXPECT_EQ(loader.GetLastResult(), ImageResult::Success);
        CKXDib back;
        ASSERT_EQ(loader.Load(path, &back), 0);
        ASSERT_EQ(back.GetWidth(), 37);
        ASSERT_EQ(back.GetHeight(), 23);
        EXPECT_LE(Compare(back, picture, false, c.minAlpha).largest, c.largest);
        if (c.keepsAlpha)
            EXPECT_EQ(PixelAt(back, 3, 2) >> 24, PixelAt(picture, 3, 2) >> 24);
        else
            EXPECT_EQ(PixelAt(back, 3, 2) >> 24, 255u);
    }
}

// An image whose alpha bytes are all 0 holds no transparency; written with
// alpha it would come back invisible.
TEST(BitmapLoader, ImageWithoutAlphaIsSavedOpaque)
{
    CKXDib picture(8, 8, 32);
    FillTestPicture(picture);
    picture.SetAlpha(0);
    for (const char* extension : {".png", ".tif", ".tga", ".bmp"}) {
        SCOPED_TRACE(extension);
        CBitmapLoader loader;
        loader.SetLimitBitmapDepth(0);
        const std::string path = Scratch(std::string("noalpha") + extension);
        ASSERT_EQ(loader.SaveAs(&picture, path, 0), 0);
        CKXDib back;
        ASSERT_EQ(loader.Load(path, &back), 0);
        EXPECT_EQ(PixelAt(back, 5, 6), PixelAt(picture, 5, 6) | 0xff000000u);
    }
}

// GIF goes through the fixed palette: colours of the palette survive as
// they are.
TEST(BitmapLoader, GifKeepsPaletteColours)
{
    CKXDib picture(12, 12, 32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            SetPixel(picture, x, y, Bgra(uint8_t(51 * ((x + y) % 6)), uint8_t(51 * (y % 6)), uint8_t(51 * (x % 6)), 255));
    CBitmapLoader loader;
    const std::string path = Scratch("palette.gif");
    ASSERT_EQ(loader.SaveAs(&picture, path, 0), 0);
    CKXDib back;
    ASSERT_EQ(loader.Load(path, &back), 0);
    EXPECT_EQ(Compare(back, picture).largest, 0);

    // A photo comes back close, dithered.
    CKXDib photo;
    ASSERT_EQ(loader.Load(DataFile("bmp_24bit_v3.bmp"), &photo), 0);
    ASSERT_EQ(loader.SaveAs(&photo, path, 0), 0);
    ASSERT_EQ(loader.Load(path, &back), 0);
    EXPECT_LE(Compare(back, photo).mean, 16);
}

TEST(BitmapLoader, BmpDepthFollowsTheLimitFlag)
{
    CKXDib picture(5, 4, 32);
    FillTestPicture(picture);
    for (int limit : {1, 0}) {
        SCOPED_TRACE(limit);
        CBitmapLoader loader;
        loader.SetLimitBitmapDepth(limit);
        const std::string path = Scratch("depth" + std::to_string(limit) + ".bmp");
        ASSERT_EQ(loader.SaveAs(&picture, path, 0), 0);
        const std::vector<uint8_t> file = ReadBytes(path);
        ASSERT_GT(file.size(), 30u);
        EXPECT_EQ(file[28], limit ? 24 : 32); // bits per pixel
    }
    // A 24-bit image is written at 24 bits either way, a 16-bit one at 16.
    for (int bpp : {24, 16}) {
        CKXDib image(5, 4, bpp);
        CBitmapLoader loader;
        loader.SetLimitBitmapDepth(0);
        const std::string path = Scratch("depth_of_" + std::to_string(bpp) + ".bmp");
        ASSERT_EQ(loader.SaveAs(&image, path, 0), 0);
        EXPECT_EQ(ReadBytes(path).at(28), bpp);
    }
}

TEST(BitmapLoader, SaveRefusals)
{
    CKXDib picture(5, 4, 32);
    FillTestPicture(picture);
    CBitmapLoader loader;

    // No FlashPix codec: every depth is refused, down to 1.
    const std::string fpx = Scratch("refused.fpx");
    QFile::remove(QString::fromStdString(fpx));
    const unsigned long logged = CErrorLog::Instance().Count();
    EXPECT_EQ(loader.SaveAs(&picture, fpx, 0), 6);
    EXPECT_EQ(loader.GetLastResult(), ImageResult::InvalidBps);
    EXPECT_EQ(CErrorLog::Instance().Count(), logged + 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(fpx)));

    CKXDib empty;
    EXPECT_EQ(loader.SaveAs(&picture, Scratch("x.webp"), 0), 3);
    EXPECT_EQ(loader.SaveAs(&picture, Scratch("noextension"), 0), 3);
    EXPECT_EQ(loader.SaveAs(&picture, "", 0), 3);
    EXPECT_EQ(loader.SaveAs(&empty, Scratch("x.png"), 0), 3);
    EXPECT_EQ(loader.SaveAs(nullptr, Scratch("x.png"), 0), 3);
    // A missing folder is the file's failure, not the image library's.
    EXPECT_EQ(loader.SaveAs(&picture, "/nonexistent-dir/x.png", 0), 14);
    EXPECT_EQ(loader.SaveAs(&picture, "/nonexistent-dir/x.tga", 0), 14);
}

// Quality factors outside 2..255 mean 2, the best.
TEST(BitmapLoader, QualityFactorOutsideRangeMeansTwo)
{
    CBitmapLoader loader;
    CKXDib photo;
    ASSERT_EQ(loader.Load(DataFile("bmp_24bit_v3.bmp"), &photo), 0);
    const auto save = [&](int factor) {
        const std::string path = Scratch("quality" + std::to_string(factor) + ".jpg");
        EXPECT_EQ(loader.SaveAs(&photo, path, factor), 0);
        return ReadBytes(path);
    };
    const std::vector<uint8_t> best = save(2);
    EXPECT_EQ(save(0), best);
    EXPECT_EQ(save(1), best);
    EXPECT_EQ(save(256), best);
    EXPECT_LT(save(200).size(), best.size() / 2);
}

// The writer layer retries lower depths while the format answers "depth
// not allowed", and stops at any other answer.
TEST(ImageWriter, DepthFallback)
{
    struct Case {
        int start;
        int accepted;      // the one depth the fake writer takes, 0 none
        int failAt;        // a depth answered with a write failure, 0 none
        std::vector<int> tried;
        int result;
    };
    const Case cases[] = {
        {32, 32, 0, {32}, ImageResult::Success},
        {32, 8, 0, {32, 24, 16, 8}, ImageResult::Success},
        {24, 1, 0, {24, 16, 8, 4, 2, 1}, ImageResult::Success},
        {32, 0, 0, {32, 24, 16, 8, 4, 2, 1}, ImageResult::InvalidBps},
        {32, 8, 16, {32, 24, 16}, ImageResult::FileWrite},
        {12, 8, 0, {}, ImageResult::InvalidBps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::vector<int> tried;
        int used = -1;
        const int result = CImageWriter::WriteWithFallback(
            [&](int depth) {
                tried.push_back(depth);
                if (depth == c.failAt)
                    return ImageResult::FileWrite;
                return depth == c.accepted ? ImageResult::Success : ImageResult::InvalidBps;
            },
            c.start, &used);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(used, result == ImageResult::Success ? c.accepted : -1);
    }
}

TEST(ImageWriter, FormatsByExtension)
{
    EXPECT_EQ(CImageWriter::FormatOf("a.gif"), 2);
    EXPECT_EQ(CImageWriter::FormatOf("dir.x/a.TIF"), 3);
    EXPECT_EQ(CImageWriter::FormatOf("a.tga"), 4);
    EXPECT_EQ(CImageWriter::FormatOf("a.Bmp"), 6);
    EXPECT_EQ(CImageWriter::FormatOf("a.jpg"), 10);
    EXPECT_EQ(CImageWriter::FormatOf("a.png"), 75);
    EXPECT_EQ(CImageWriter::FormatOf("a.fpx"), 82);
    EXPECT_EQ(CImageWriter::FormatOf("a.jpeg"), 0);
    EXPECT_EQ(CImageWriter::FormatOf("dir.png/a"), 0);
    EXPECT_EQ(CImageWriter::FormatOf("a.png.txt"), 0);
}

TEST(BitmapLoader, ProgressRunsFromStartToEnd)
{
    struct Case {
        int start, end;
        int low, high; // range set on the sink, -1 none
    };
    const Case cases[] = {{0, 0, 0, 100}, {20, 80, -1, -1}, {40, 40, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const int start = c.start == c.end ? 0 : c.start, end = c.start == c.end ? 100 : c.end;
        for (const char* file : {"png_rgba8.png", "tga_24bit_rle.tga"}) {
            SCOPED_TRACE(file);
            RecordingSink sink;
            CBitmapLoader loader;
            CKXDib image;
            ASSERT_EQ(loader.Load(DataFile(file), &image, &sink, c.start, c.end), 0);
            EXPECT_EQ(sink.rangeLow, c.low);
            EXPECT_EQ(sink.rangeHigh, c.high);
            ASSERT_FALSE(sink.positions.empty());
            EXPECT_EQ(sink.positions.front(), start);
            EXPECT_EQ(sink.positions.back(), end);
            EXPECT_TRUE(std::is_sorted(sink.positions.begin(), sink.positions.end()));
            EXPECT_NE(std::find(sink.positions.begin(), sink.positions.end(), start + (end - start) / 2),
                      sink.positions.end());
        }
    }
}
