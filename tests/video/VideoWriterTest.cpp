// SPDX-License-Identifier: GPL-3.0-or-later
// The video writer: frame count and loop of a real animation, the stored
// stream format, each compressor and container, and the failures that must
// leave no file behind.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "video/CVideoCompressors.h"
#include "video/CVideoFrameFormat.h"
#include "video/CVideoWriter.h"
#include "image/CBitmapProcessor.h"
#include "base/CProgressSink.h"
#include "tests/video/VideoTestHead.h"

namespace {

namespace fs = std::filesystem;

std::string Scratch(const std::string& name) { return std::string(VT_TEST_SCRATCH_DIR) + "/video_" + name; }

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Offset of the data of the first chunk with this tag (after the given
// offset), 0 when none.
size_t FindChunk(const std::vector<uint8_t>& b, const char* tag, size_t from = 12)
{
    for (size_t i = from; i + 8 <= b.size(); ++i)
        if (std::memcmp(&b[i], tag, 4) == 0)
            return i + 8;
    return 0;
}

// Files in the scratch folder whose names hold the given text.
int FilesNamed(const std::string& dir, const std::string& part)
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().find(part) != std::string::npos;
    return n;
}

class Recorder : public CProgressSink {
public:
    void SetRange(int low, int high) override { low_ = low, high_ = high; }
    void StepIt() override
    {
        ++steps_;
        if (cancelAt_ && steps_ == cancelAt_)
            cancel_ = true;
    }
    int low_ = -1, high_ = -1, steps_ = 0, cancelAt_ = 0;
    std::atomic<bool> cancel_ { false };
};

class VideoWriter : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        head_ = new VideoTestHead;
        if (!head_->Build(why_, 25)) {
            delete head_;
            head_ = nullptr;
            return;
        }
        // Kept for looking at exports by hand: vtptool export-video on it.
        head_->project.Save(Scratch("head_keyframes.vtp"));
    }
    static void TearDownTestSuite()
    {
        delete head_;
        head_ = nullptr;
    }
    void SetUp() override
    {
        if (!head_)
            GTEST_FAIL() << "no test head: " << why_;
        head_->scene->SetSteps(25);
    }
    // The first keyframe rendered as the writer renders frame 0.
    static CKXDib FirstKeyframe(int w, int h, int bits = 32)
    {
        C3DEffectArray& strip = head_->project.GetEffectArray();
        strip.ApplyKeyframe(1, head_->scene->Object(), &head_->scene->Camera(), &head_->scene->Lights());
        CKXDib frame(w, h, bits);
        head_->scene->RenderToBitmap(&frame, 0);
        return frame;
    }
    static int Write(const std::string& file, const CVideoSettings& s, CProgressSink* progress = nullptr,
                     const std::atomic<bool>* cancel = nullptr, std::string* detail = nullptr)
    {
        return CVideoWriter::WriteVideo(file, head_->project.GetEffectArray(), head_->scene.get(), s, progress,
                                        cancel, detail);
    }

    static VideoTestHead* head_;
    static std::string why_;
};

VideoTestHead* VideoWriter::head_ = nullptr;
std::string VideoWriter::why_;

CVideoSettings Small(int depth = 24, uint32_t compressor = 0)
{
    CVideoSettings s;
    s.width = 160;
    s.height = 120;
    s.depth = depth;
    s.compressor = compressor;
    return s;
}

TEST_F(VideoWriter, SlotsOneFourNineWithTwentyFiveStepsGiveSeventyFiveFramesThatLoop)
{
    const std::string file = Scratch("loop.avi");
    Recorder progress;
    std::string detail;
    ASSERT_EQ(Write(file, Small(24), &progress, nullptr, &detail), 0) << detail;
    EXPECT_EQ(progress.low_, 0);
    EXPECT_EQ(progress.high_, 75);
    EXPECT_EQ(progress.steps_, 75);
    auto probe = Probe(file);
    EXPECT_EQ(probe["nb_read_frames"], "75");
    EXPECT_EQ(probe["codec_name"], "rawvideo");
    EXPECT_EQ(probe["pix_fmt"], "bgr24");
    EXPECT_EQ(probe["width"], "160");
    EXPECT_EQ(probe["r_frame_rate"], "15/1");

    // Frame 0 is keyframe 1 itself, stored bottom-up as it was rendered.
    const std::vector<uint8_t> bytes = ReadAll(file);
    const CKXDib first = FirstKeyframe(160, 120, 24);
    const size_t movi = FindChunk(bytes, "00dc", FindChunk(bytes, "movi") - 4);
    ASSERT_NE(movi, 0u);
    ASSERT_EQ(U32(bytes, movi - 4), uint32_t(first.GetImageSize()));
    EXPECT_EQ(std::memcmp(&bytes[movi], first.GetBits(), size_t(first.GetImageSize())), 0);

    // Stream header: uncompressed handler 0, quality x 100, 75 frames at 15/s.
    const size_t strh = FindChunk(bytes, "strh");
    ASSERT_NE(strh, 0u);
    EXPECT_EQ(std::memcmp(&bytes[strh], "vids", 4), 0);
    EXPECT_EQ(U32(bytes, strh + 4), 0u);
    EXPECT_EQ(U32(bytes, strh + 20), 1u);   // scale
    EXPECT_EQ(U32(bytes, strh + 24), 15u);  // rate
    EXPECT_EQ(U32(bytes, strh + 32), 75u);  // length
    EXPECT_EQ(U32(bytes, strh + 40), 10000u);
    fs::remove(file);
}

TEST_F(VideoWriter, EightBitStreamCarriesTheFixedPaletteAndDitheredFrames)
{
    const std::string file = Scratch("pal8.avi");
    head_->scene->SetSteps(2);
    ASSERT_EQ(Write(file, Small(8)), 0);
    EXPECT_EQ(Probe(file)["pix_fmt"], "pal8");
    EXPECT_EQ(Probe(file)["nb_read_frames"], "6");
    const std::vector<uint8_t> bytes = ReadAll(file);
    const size_t strf = FindChunk(bytes, "strf");
    ASSERT_NE(strf, 0u);
    ASSERT_GE(U32(bytes, strf - 4), 40u + 1024u);
    EXPECT_EQ(U32(bytes, strf), 40u);
    EXPECT_EQ(U32(bytes, strf + 4), 160u);
    EXPECT_EQ(U32(bytes, strf + 8), 120u);  // positive: bottom-up
    EXPECT_EQ(bytes[strf + 14], 8);
    EXPECT_EQ(U32(bytes, strf + 32), 256u);
    const std::vector<uint8_t> palette = CVideoFrameFormat::FixedPalette();
    EXPECT_EQ(std::memcmp(&bytes[strf + 40], palette.data(), 1024), 0);
    // The first frame is the dithered reduction of keyframe 1.
    const CKXDib first = FirstKeyframe(160, 120);
    std::vector<uint8_t> expected;
    ASSERT_EQ(CBitmapProcessor().ConvertBits(first, 8, expected), 1);
    const size_t movi = FindChunk(bytes, "00dc", FindChunk(bytes, "movi") - 4);
    ASSERT_NE(movi, 0u);
    ASSERT_EQ(U32(bytes, movi - 4), expected.size());
    EXPECT_EQ(std::memcmp(&bytes[movi], expected.data(), expected.size()), 0);
    fs::remove(file);
}

// Every compressor and container: it writes, ffprobe and ffmpeg accept the
// file, the frame count is right and frame 0 decodes close to the render.
struct CodecCase {
    const char* name;
    const char* file;
    const char* fourcc;  // "0" = uncompressed
    int depth;
    const char* codec;     // ffprobe's codec_name
    double tolerance;      // mean absolute difference per channel
};

void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

class VideoCodec : public VideoWriter, public ::testing::WithParamInterface<CodecCase> {};

// Frame 0 as ffmpeg decodes it, as 32-bit top-down rows.
std::vector<uint8_t> DecodeFirstFrame(const std::string& file, int w, int h)
{
    const std::string command = "ffmpeg -nostdin -v error -i '" + file + "' -frames:v 1 -f rawvideo -pix_fmt bgra - 2>/dev/null";
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return {};
    const size_t n = std::fread(out.data(), 1, out.size(), p);
    pclose(p);
    if (n != out.size())
        out.clear();
    return out;
}

TEST_P(VideoCodec, WritesAFileThatFfmpegDecodes)
{
    const CodecCase& c = GetParam();
    uint32_t fourcc = 0;
    ASSERT_TRUE(CVideoCompressors::ParseFourCC(c.fourcc, fourcc));
    if (fourcc) {
        const CVideoCompressors::Entry* entry = CVideoCompressors::Find(fourcc);
        ASSERT_NE(entry, nullptr);
        // Every compressor the program lists is one scripts/setup installs.
        std::string why;
        ASSERT_TRUE(CVideoCompressors::IsAvailable(*entry, &why)) << c.fourcc << " is not offered here: " << why;
    }
    if (std::string(c.file) == "mp4" || std::string(c.file) == "webm") {
        const char* encoder = std::string(c.file) == "mp4" ? "libx264" : "libvpx-vp9";
        ASSERT_NE(avcodec_find_encoder_by_name(encoder), nullptr) << "this FFmpeg has no " << encoder;
    }
    const std::string file = Scratch(std::string("codec_") + c.name + "." + c.file);
    head_->scene->SetSteps(5);
    std::string detail;
    ASSERT_EQ(Write(file, Small(c.depth, fourcc), nullptr, nullptr, &detail), 0) << detail;
    auto probe = Probe(file);
    EXPECT_EQ(probe["codec_name"], c.codec);
    EXPECT_EQ(probe["nb_read_frames"], "15");
    if (std::string(c.file) == "avi" && fourcc) {
        EXPECT_EQ(CVideoCompressors::MakeFourCC(probe["codec_tag_string"].c_str()), fourcc);
    }
    EXPECT_TRUE(DecodesCleanly(file));

    const std::vector<uint8_t> decoded = DecodeFirstFrame(file, 160, 120);
    ASSERT_FALSE(decoded.empty());
    const CKXDib first = FirstKeyframe(160, 120);
    double sum = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            for (int ch = 0; ch < 3; ++ch)
                sum += std::abs(int(decoded[(size_t(y) * 160 + size_t(x)) * 4 + size_t(ch)])
                                - int(first.GetRow(119 - y)[x * 4 + ch]));
    EXPECT_LT(sum / (160.0 * 120 * 3), c.tolerance);
    fs::remove(file);
}

const CodecCase kCodecs[] = {
    { "raw8", "avi", "0", 8, "rawvideo", 8.0 },
    { "raw16", "avi", "0", 16, "rawvideo", 4.0 },
    { "raw24", "avi", "0", 24, "rawvideo", 0.01 },
    { "raw32", "avi", "0", 32, "rawvideo", 0.01 },
    { "mjpg", "avi", "MJPG", 24, "mjpeg", 3.0 },
    { "fmp4", "avi", "FMP4", 24, "mpeg4", 3.0 },
    { "xvid", "avi", "XVID", 24, "mpeg4", 3.0 },
    { "h264", "avi", "H264", 24, "h264", 3.0 },
    { "ffv1", "avi", "FFV1", 32, "ffv1", 0.01 },
    { "hfyu", "avi", "HFYU", 24, "huffyuv", 0.01 },
    { "msvc", "avi", "MSVC", 16, "msvideo1", 6.0 },
    { "cvid", "avi", "cvid", 24, "cinepak", 8.0 },
    { "mjpg_from8", "avi", "MJPG", 8, "mjpeg", 9.0 },
    { "mp4", "mp4", "0", 24, "h264", 3.0 },
    { "webm", "webm", "0", 24, "vp9", 3.0 },
    { "gif", "gif", "0", 24, "gif", 8.0 },
};

INSTANTIATE_TEST_SUITE_P(All, VideoCodec, ::testing::ValuesIn(kCodecs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoWriter, TargetThatCannotBeCreatedGivesFourAndNoFile)
{
    // A folder that does not exist.
    const std::string missing = Scratch("no_such_dir/out.avi");
    EXPECT_EQ(Write(missing, Small()), CVideoWriter::kCannotCreate);
    EXPECT_FALSE(fs::exists(missing));

    // A write-protected medium: a read-only tmpfs where this process may
    // mount one, else a folder without write permission, else (for a user
    // whom permissions do not bind, and who may not mount) /sys, where no
    // one creates a file.
    const std::string scratch = Scratch("readonly_dir");
    fs::create_directories(scratch);
    const bool mounted = ::mount("tmpfs", scratch.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    if (!mounted)
        ::chmod(scratch.c_str(), 0555);
    const bool protectedHere = ::access(scratch.c_str(), W_OK) != 0;
    const std::string dir = protectedHere ? scratch : "/sys";
    const std::string target = dir + "/vtplus_out.avi";
    EXPECT_EQ(Write(target, Small()), CVideoWriter::kCannotCreate);
    EXPECT_FALSE(fs::exists(target));
    if (protectedHere) {
        EXPECT_TRUE(fs::is_empty(dir));
    }
    if (mounted)
        ::umount(scratch.c_str());
    ::chmod(scratch.c_str(), 0755);
}

// A disk that fills up during the frame loop gives 3 and leaves nothing:
// on a 256 KiB tmpfs where this process may mount one, else under a file
// size limit of 256 KiB, which makes the writes fail the same way.
TEST_F(VideoWriter, DiskFullingUpGivesThreeAndNoFile)
{
    const std::string dir = Scratch("small_disk");
    fs::create_directories(dir);
    const bool mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0;
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (!mounted) {
        rlimit limit = saved;
        limit.rlim_cur = 256 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    const std::string file = dir + "/full.avi";
    // 75 frames of 160 x 120 x 3 bytes: 4.3 MB.
    std::string detail;
    const int result = Write(file, Small(24), nullptr, nullptr, &detail);
    if (mounted)
        ::umount(dir.c_str());
    else
        ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(result, CVideoWriter::kFrameFailed) << detail;
    EXPECT_TRUE(fs::is_empty(dir)) << "mounted tmpfs: " << mounted;
}

TEST_F(VideoWriter, CancelGivesOneAndKeepsAnEarlierFile)
{
    const std::string file = Scratch("cancel.avi");
    {
        std::ofstream(file) << "an earlier video";
    }
    Recorder progress;
    progress.cancelAt_ = 10;
    EXPECT_EQ(Write(file, Small(), &progress, &progress.cancel_), CVideoWriter::kCancelled);
    // It stops at the next frame (the one being written may still finish).
    EXPECT_GE(progress.steps_, 10);
    EXPECT_LE(progress.steps_, 11);
    const std::vector<uint8_t> kept = ReadAll(file);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "an earlier video");
    EXPECT_EQ(FilesNamed(VT_TEST_SCRATCH_DIR, ".video_cancel.avi."), 0);
    fs::remove(file);
}

TEST_F(VideoWriter, NothingToRenderGivesTwoAndNoFile)
{
    const std::string file = Scratch("nothing.avi");
    C3DEffectArray empty;
    EXPECT_EQ(CVideoWriter::WriteVideo(file, empty, head_->scene.get(), Small()), CVideoWriter::kNoStream);
    EXPECT_EQ(CVideoWriter::WriteVideo(file, head_->project.GetEffectArray(), nullptr, Small()),
              CVideoWriter::kNoStream);
    // A code no compressor answers to cannot make a stream.
    EXPECT_EQ(Write(file, Small(24, CVideoCompressors::MakeFourCC("ZZZZ"))), CVideoWriter::kNoStream);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(FilesNamed(VT_TEST_SCRATCH_DIR, ".video_nothing.avi."), 0);
}

TEST(VideoCompressorList, OffersOnlyWhatOpensAndNamesItForTheDialog)
{
    const auto available = CVideoCompressors::Available();
    for (const auto& e : CVideoCompressors::Known()) {
        SCOPED_TRACE(CVideoCompressors::FourCCText(e.fourcc));
        const bool listed = std::any_of(available.begin(), available.end(),
                                        [&](const auto& a) { return a.fourcc == e.fourcc; });
        EXPECT_EQ(listed, CVideoCompressors::IsAvailable(e));
        EXPECT_EQ(listed, avcodec_find_encoder_by_name(e.encoder) != nullptr);
    }
    const auto* mjpg = CVideoCompressors::Find(CVideoCompressors::MakeFourCC("mjpg"));
    ASSERT_NE(mjpg, nullptr);
    EXPECT_EQ(CVideoCompressors::FourCCText(mjpg->fourcc), "MJPG");
    EXPECT_EQ(CVideoCompressors::DisplayText(*mjpg), "Motion JPEG (mjpg)");
    EXPECT_EQ(CVideoCompressors::Find(CVideoCompressors::MakeFourCC("CVID"))->encoder, std::string("cinepak"));
    uint32_t v = 1;
    EXPECT_TRUE(CVideoCompressors::ParseFourCC("0", v));
    EXPECT_EQ(v, 0u);
    EXPECT_TRUE(CVideoCompressors::ParseFourCC("1196444237", v));  // "MJPG" as the profile stores it
    EXPECT_EQ(v, CVideoCompressors::MakeFourCC("MJPG"));
    EXPECT_FALSE(CVideoCompressors::ParseFourCC("MJPEG", v));
}

} // namespace
