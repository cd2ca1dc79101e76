// SPDX-License-Identifier: GPL-3.0-or-later
// Reading videos frame by frame: AVI files of our writer (uncompressed and
// with a compressor that predicts from earlier frames), FLIC animations,
// seeking by frame and time, and files that are not what they claim.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "video/CImgGenAvi.h"
#include "video/CVideoCompressors.h"
#include "video/CVideoFrameFormat.h"
#include "video/CVideoWriter.h"
#include "image/CBitmapProcessor.h"
#include "tests/video/VideoTestHead.h"

namespace {

namespace fs = std::filesystem;

std::string Scratch(const std::string& name) { return std::string(VT_TEST_SCRATCH_DIR) + "/imggen_" + name; }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

// A FLIC animation of `frames` pictures of 32 x 24 pixels: pixel (x, y) of
// frame f is (x + 3y + 7f) & 255, and palette entry i is (i, 255 - i, i / 2)
// (for FLI 6-bit values: (i / 4, 63 - i / 4, i / 8)).
constexpr int kFlicW = 32, kFlicH = 24;

uint8_t FlicPixel(int x, int y, int f) { return uint8_t((x + 3 * y + 7 * f) & 255); }

std::vector<uint8_t> MakeFlic(bool fli, int frames)
{
    std::vector<uint8_t> b(128, 0);
    // Header: file size (patched at the end), magic AF11 (FLI) or AF12
    // (FLC), frame count, width, height, depth 8, flags 3, speed: 1/70 s
    // units for FLI (7 = 10 per second), milliseconds for FLC (100).
    Put16(b, 4, fli ? 0xAF11 : 0xAF12);
    Put16(b, 6, uint32_t(frames));
    Put16(b, 8, kFlicW);
    Put16(b, 10, kFlicH);
    Put16(b, 12, 8);
    Put16(b, 14, 3);
    Put32(b, 16, fli ? 7 : 100);
    for (int f = 0; f < frames; ++f) {
        const size_t frameAt = b.size();
        // Frame chunk: size, type F1FA, number of sub-chunks, then 10
        // bytes of delay, reserved and size overrides, all 0.
        b.resize(frameAt + 16, 0);
        Put16(b, frameAt + 4, 0xF1FA);
        Put16(b, frameAt + 6, f == 0 ? 2 : 1);
        if (f == 0) {
            // Palette chunk: COLOR_64 (11) for FLI, COLOR_256 (4) for FLC;
            // one packet: skip 0, count 0 (= 256), then 256 RGB triples.
            const size_t at = b.size();
            b.resize(at + 6 + 2 + 2 + 768, 0);
            Put32(b, at, uint32_t(6 + 2 + 2 + 768));
            Put16(b, at + 4, fli ? 11 : 4);
            Put16(b, at + 6, 1);
            for (int i = 0; i < 256; ++i) {
                uint8_t* rgb = &b[at + 10 + size_t(i) * 3];
                rgb[0] = uint8_t(fli ? i / 4 : i);
                rgb[1] = uint8_t(fli ? 63 - i / 4 : 255 - i);
                rgb[2] = uint8_t(fli ? i / 8 : i / 2);
            }
        }
        // FLI_COPY (16): the pixels, top row first.
        const size_t at = b.size();
        b.resize(at + 6 + size_t(kFlicW * kFlicH), 0);
        Put32(b, at, uint32_t(6 + kFlicW * kFlicH));
        Put16(b, at + 4, 16);
        for (int y = 0; y < kFlicH; ++y)
            for (int x = 0; x < kFlicW; ++x)
                b[at + 6 + size_t(y * kFlicW + x)] = FlicPixel(x, y, f);
        Put32(b, frameAt, uint32_t(b.size() - frameAt));
    }
    Put32(b, 0, uint32_t(b.size()));
    return b;
}

// The pixels of a packed bitmap from the reader.
const uint8_t* Pixels(CImgGenAvi& reader, const uint8_t* packed)
{
    return packed + CVideoFrameFormat::kHeaderSize + size_t(reader.GetPaletteSize()) * 4;
}

class ImageGenerator : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string why;
        head_ = new VideoTestHead;
        if (!head_->Build(why, 25)) {
            delete head_;
            head_ = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete head_;
        head_ = nullptr;
    }
    void SetUp() override
    {
        if (!head_)
            GTEST_FAIL() << "no test head";
    }
    static std::string WriteVideo(const std::string& name, int depth, const char* fourcc, int steps)
    {
        CVideoSettings s;
        s.width = 160;
        s.height = 120;
        s.depth = depth;
        s.compressor = CVideoCompressors::MakeFourCC(fourcc);
        head_->scene->SetSteps(steps);
        const std::string file = Scratch(name);
        std::string detail;
        const int result = CVideoWriter::WriteVideo(file, head_->project.GetEffectArray(), head_->scene.get(), s,
                                                    nullptr, nullptr, &detail);
        EXPECT_EQ(result, 0) << detail;
        return file;
    }
    static VideoTestHead* head_;
};

VideoTestHead* ImageGenerator::head_ = nullptr;

TEST_F(ImageGenerator, ReadsTheSeventyFiveFramesOfAnUncompressedExport)
{
    const std::string file = WriteVideo("raw24.avi", 24, "", 25);
    CImgGenAvi reader;
    reader.SetSource(file);
    ASSERT_TRUE(reader.Open()) << reader.LastError();
    EXPECT_EQ(reader.GetFrameCount(), 75);
    EXPECT_EQ(reader.GetWidth(), 160);
    EXPECT_EQ(reader.GetHeight(), 120);
    EXPECT_EQ(reader.GetBitCount(), 24);
    EXPECT_EQ(reader.GetFrameRate(), 15);
    EXPECT_EQ(reader.GetDuration(), 5000);
    EXPECT_EQ(reader.GetPaletteSize(), 0);

    // Frame 0 is keyframe 1 and frame 25 keyframe 4, byte for byte.
    C3DEffectArray& strip = head_->project.GetEffectArray();
    for (const auto& [frame, slot] : { std::pair { 0, 1 }, std::pair { 25, 4 }, std::pair { 50, 9 } }) {
        SCOPED_TRACE(frame);
        strip.ApplyKeyframe(slot, head_->scene->Object(), &head_->scene->Camera(), &head_->scene->Lights());
        CKXDib expected(160, 120, 24);
        ASSERT_EQ(head_->scene->RenderToBitmap(&expected, 0), 1);
        ASSERT_TRUE(reader.SeekFrame(frame));
        const uint8_t* packed = reader.ReadFrame();
        ASSERT_NE(packed, nullptr) << reader.LastError();
        CVideoFrameFormat::Info info;
        ASSERT_TRUE(CVideoFrameFormat::Parse(packed, reader.GetFrameBufferSize(), info));
        EXPECT_EQ(info.width, 160);
        EXPECT_EQ(info.height, 120);
        EXPECT_EQ(info.bitCount, 24);
        EXPECT_EQ(reader.GetFrameBufferSize(), 40u + size_t(expected.GetImageSize()));
        EXPECT_EQ(std::memcmp(Pixels(reader, packed), expected.GetBits(), size_t(expected.GetImageSize())), 0);
    }
    fs::remove(file);
}

TEST_F(ImageGenerator, EightBitFramesComeWithTheirPalette)
{
    const std::string file = WriteVideo("pal8.avi", 8, "", 2);
    CImgGenAvi reader;
    reader.SetSource(file);
    ASSERT_TRUE(reader.Open()) << reader.LastError();
    EXPECT_EQ(reader.GetBitCount(), 8);
    EXPECT_EQ(reader.GetPaletteSize(), 256);
    const uint8_t* packed = reader.ReadFrame();
    ASSERT_NE(packed, nullptr) << reader.LastError();
    EXPECT_EQ(CVideoFrameFormat::PaletteEntries(packed, 40), 256);
    EXPECT_EQ(std::memcmp(packed + 40, CVideoFrameFormat::FixedPalette().data(), 1024), 0);
    C3DEffectArray& strip = head_->project.GetEffectArray();
    strip.ApplyKeyframe(1, head_->scene->Object(), &head_->scene->Camera(), &head_->scene->Lights());
    CKXDib rendered(160, 120, 32);
    ASSERT_EQ(head_->scene->RenderToBitmap(&rendered, 0), 1);
    std::vector<uint8_t> expected;
    ASSERT_EQ(CBitmapProcessor().ConvertBits(rendered, 8, expected), 1);
    EXPECT_EQ(std::memcmp(Pixels(reader, packed), expected.data(), expected.size()), 0);
    fs::remove(file);
}

// With a key frame only every 15 frames, any frame read after a jump must
// equal the same frame read in order.
TEST_F(ImageGenerator, SeekingInAPredictedStreamGivesTheFramesOfAPlainRead)
{
    const std::string file = WriteVideo("fmp4.avi", 24, "FMP4", 25);
    CImgGenAvi reader;
    reader.SetSource(file);
    ASSERT_TRUE(reader.Open()) << reader.LastError();
    ASSERT_EQ(reader.GetFrameCount(), 75);
    std::vector<std::vector<uint8_t>> inOrder;
    for (long i = 0; i < 75; ++i) {
        ASSERT_TRUE(reader.SeekFrame(i));
        const uint8_t* p = reader.ReadFrame();
        ASSERT_NE(p, nullptr) << i << ": " << reader.LastError();
        inOrder.emplace_back(p, p + reader.GetFrameBufferSize());
    }
    EXPECT_NE(inOrder[0], inOrder[40]);
    for (long i : { 40L, 3L, 74L, 16L, 15L, 14L, 0L, 44L, 44L, 45L }) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(reader.SeekFrame(i));
        const uint8_t* p = reader.ReadFrame();
        ASSERT_NE(p, nullptr) << reader.LastError();
        EXPECT_TRUE(std::equal(inOrder[size_t(i)].begin(), inOrder[size_t(i)].end(), p));
    }

    // Past the end: failure, and the last frame is current.
    EXPECT_FALSE(reader.SeekFrame(75));
    EXPECT_EQ(reader.GetCurrentFrame(), 74);
    const uint8_t* last = reader.ReadFrame();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(std::equal(inOrder[74].begin(), inOrder[74].end(), last));
    // Times: 1 s at 15 frames per second is frame 15; 5 s is past the end.
    EXPECT_TRUE(reader.SeekTime(1000));
    EXPECT_EQ(reader.GetCurrentFrame(), 15);
    EXPECT_TRUE(reader.SeekTime(4999));
    EXPECT_EQ(reader.GetCurrentFrame(), 74);
    EXPECT_FALSE(reader.SeekTime(5000));
    EXPECT_EQ(reader.GetCurrentFrame(), 74);
    fs::remove(file);
}

TEST(ImageGeneratorFlic, ReadsFliAndFlcFramesWithTheirPalette)
{
    for (bool fli : { false, true }) {
        SCOPED_TRACE(fli ? "FLI" : "FLC");
        const std::string file = Scratch(fli ? "anim.FLI" : "anim.flc");
        WriteFile(file, MakeFlic(fli, 5));
        EXPECT_EQ(Probe(file)["nb_read_frames"], "5") << "ffprobe reads the same animation";
        CImgGenAvi reader;
        reader.SetSource(file);
        ASSERT_TRUE(reader.Open()) << reader.LastError();
        EXPECT_EQ(reader.GetFrameCount(), 5);
        EXPECT_EQ(reader.GetWidth(), kFlicW);
        EXPECT_EQ(reader.GetHeight(), kFlicH);
        EXPECT_EQ(reader.GetBitCount(), 8);
        EXPECT_EQ(reader.GetFrameRate(), 10);
        EXPECT_EQ(reader.GetDuration(), 500);
        for (long f : { 0L, 3L, 1L, 4L }) {
            SCOPED_TRACE(f);
            ASSERT_TRUE(reader.SeekFrame(f));
            const uint8_t* p = reader.ReadFrame();
            ASSERT_NE(p, nullptr) << reader.LastError();
            // Palette entry 10 as blue, green, red, 0: (5, 245, 10) for
            // FLC; FLI's 6-bit (1, 61, 2) widened to 8 bits by repeating
            // the top bits, (4, 247, 8).
            const uint8_t* entry = p + 40 + 10 * 4;
            EXPECT_EQ(entry[0], fli ? 4 : 5);
            EXPECT_EQ(entry[1], fli ? 247 : 245);
            EXPECT_EQ(entry[2], fli ? 8 : 10);
            EXPECT_EQ(entry[3], 0);
            const uint8_t* pixels = Pixels(reader, p);
            const size_t stride = CVideoFrameFormat::Stride(kFlicW, 8);
            int wrong = 0;
            for (int y = 0; y < kFlicH; ++y)
                for (int x = 0; x < kFlicW; ++x)
                    wrong += pixels[size_t(kFlicH - 1 - y) * stride + size_t(x)] != FlicPixel(x, y, int(f));
            EXPECT_EQ(wrong, 0);
        }
        EXPECT_TRUE(reader.SeekTime(250));
        EXPECT_EQ(reader.GetCurrentFrame(), 2);
        EXPECT_TRUE(reader.Close());
        EXPECT_EQ(reader.ReadFrame(), nullptr);
        fs::remove(file);
    }
}

TEST(ImageGeneratorFlic, BrokenFilesFailWithoutHarm)
{
    const std::vector<uint8_t> valid = MakeFlic(false, 3);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool refused;   // else it opens and every frame it counts reads
        int width;      // when it opens
    };
    std::vector<uint8_t> badMagic = valid;
    Put16(badMagic, 4, 0x1234);
    std::vector<uint8_t> hugeChunk = valid;
    Put32(hugeChunk, 128, 0x7fffffff);  // the first frame claims 2 GiB
    std::vector<uint8_t> zeroSize = valid;
    Put16(zeroSize, 8, 0);  // width 0
    const Case cases[] = {
        { "empty", {}, true, 0 },
        { "header only", std::vector<uint8_t>(valid.begin(), valid.begin() + 128), true, 0 },
        { "cut in the first frame", std::vector<uint8_t>(valid.begin(), valid.begin() + 500), true, 0 },
        { "bad magic", badMagic, true, 0 },
        { "huge chunk", hugeChunk, true, 0 },
        // A size of 0 stands for the screen an old animation was made on,
        // 640 x 480 for FLC, and FFmpeg reads it so.
        { "zero width", zeroSize, false, 640 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Scratch("broken.flc");
        WriteFile(file, c.bytes);
        CImgGenAvi reader;
        reader.SetSource(file);
        if (c.refused) {
            EXPECT_FALSE(reader.Open()) << reader.GetFrameCount() << " frames";
            EXPECT_FALSE(reader.LastError().empty());
            EXPECT_EQ(reader.ReadFrame(), nullptr);
        } else {
            ASSERT_TRUE(reader.Open()) << reader.LastError();
            EXPECT_EQ(reader.GetWidth(), c.width);
            EXPECT_GT(reader.GetFrameCount(), 0);
            for (long i = 0; i < reader.GetFrameCount(); ++i) {
                EXPECT_TRUE(reader.SeekFrame(i)) << i;
                EXPECT_NE(reader.ReadFrame(), nullptr) << i << ": " << reader.LastError();
            }
        }
        fs::remove(file);
    }
}

TEST(ImageGeneratorBase, AnswersNothing)
{
    CImageGenerator base;
    base.SetSource("x.avi");
    EXPECT_FALSE(base.Open());
    EXPECT_FALSE(base.Close());
    EXPECT_EQ(base.GetFrameCount(), 0);
    EXPECT_EQ(base.GetDuration(), 0);
    EXPECT_EQ(base.GetFrameRate(), 0);
    EXPECT_EQ(base.GetBitCount(), 0);
    EXPECT_EQ(base.GetWidth(), 0);
    EXPECT_EQ(base.GetHeight(), 0);
    EXPECT_FALSE(base.SeekFrame(0));
    EXPECT_FALSE(base.SeekTime(0));
    EXPECT_EQ(base.ReadFrame(), nullptr);

    CImgGenAvi reader;
    reader.SetSource(std::string(260, 'a'));
    EXPECT_FALSE(reader.Open());
    reader.SetSource(Scratch("does_not_exist.avi"));
    EXPECT_FALSE(reader.Open());
    EXPECT_EQ(reader.ReadFrame(), nullptr);
}

} // namespace
