// SPDX-License-Identifier: GPL-3.0-or-later
// Reading WAVE images: the formats played, and broken images refused with
// a message that says what is wrong.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "container/CXRFile.h"
#include "container/CXRWriter.h"
#include "media/CWaveImage.h"
#include "tests/media/WaveTestUtil.h"

using namespace wavetest;

namespace {

// Adapts a byte vector to CWaveImage::Parse's pointer-and-length form.
bool Parse(const std::vector<uint8_t>& bytes, CWaveImage& image, std::string& error)
{
    return CWaveImage::Parse(bytes.data(), bytes.size(), image, error);
}

// Test files sit directly in the scratch directory, set apart by the "wave_" prefix.
std::string Scratch(const std::string& name)
{
    return std::string(VT_TEST_SCRATCH_DIR) + "/wave_" + name;
}

// Truncates any earlier file so that each test writes from scratch.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  std::streamsize(bytes.size()));
}

} // namespace

TEST(WaveImage, DecodesEveryPlayedFormatTo16Bits)
{
    // The base image with an odd-sized chunk (and its pad byte) and an empty
    // chunk before the format, and a longer format chunk as some writers make.
    std::vector<uint8_t> padded(kBase.begin(), kBase.begin() + 12);
    Append(padded, "LIST", { 'a', 'b', 'c' });
    // RIFF chunks are padded to an even length, so the 3-byte LIST body needs one pad byte after
    // it.
    padded.push_back(0);
    Append(padded, "junk", {});
    padded.insert(padded.end(), kBase.begin() + 12, kBase.end());
    // The RIFF size at offset 4 counts everything after the "RIFF" tag and the size field itself,
    // hence size - 8.
    PutDword(padded, 4, uint32_t(padded.size() - 8));

    std::vector<uint8_t> longFormat(kBase.begin(), kBase.begin() + kFormatChunk);
    // An 18-byte format body: PCM tag 1, one channel, 8000 Hz (0x1F40), 16000 bytes a second,
    // block alignment 2, 16 bits, then a 2-byte extension size of 0.
    Append(longFormat, "fmt ", { 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0, 0, 0 });
    longFormat.insert(longFormat.end(), kBase.begin() + kDataChunk, kBase.end());

    // A trailing odd byte (half a frame) and bytes after the data are ignored.
    std::vector<uint8_t> ragged = kBase;
    // The data chunk claims 9 bytes; the ninth is the 0x55 appended next. With 2-byte frames that
    // is 4 whole frames plus one dropped byte, and "xyz" lies after the chunk.
    PutDword(ragged, kDataChunk + 4, 9);
    ragged.insert(ragged.end(), { 0x55, 'x', 'y', 'z' });

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int rate, channels, bits;
        std::vector<int16_t> samples;
    } cases[] = {
        { "16-bit mono", kBase, 8000, 1, 16, { 0, 1000, -1000, 32767 } },
        { "chunks to skip", padded, 8000, 1, 16, { 0, 1000, -1000, 32767 } },
        { "18-byte format", longFormat, 8000, 1, 16, { 0, 1000, -1000, 32767 } },
        { "partial frame", ragged, 8000, 1, 16, { 0, 1000, -1000, 32767 } },
        { "8-bit stereo", MakeWave(22050, 2, 8, { 0, 128, 255, 129 }), 22050, 2, 8, { -32768, 0, 32512, 256 } },
        { "16-bit stereo", MakeWave(44100, 2, 16, { -32768, 32767, 1, -1 }), 44100, 2, 16, { -32768, 32767, 1, -1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWaveImage image;
        std::string error;
        ASSERT_TRUE(Parse(c.bytes, image, error)) << error;
        EXPECT_EQ(image.SampleRate(), c.rate);
        EXPECT_EQ(image.Channels(), c.channels);
        EXPECT_EQ(image.SourceBits(), c.bits);
        EXPECT_EQ(image.Samples(), c.samples);
        // Frames counts whole frames, not samples: 4 stereo samples are 2 frames.
        EXPECT_EQ(image.Frames(), c.samples.size() / size_t(c.channels));
    }
}

TEST(WaveImage, RefusesBrokenImagesAndKeepsTheTarget)
{
    using Patch = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* what;
        Patch patch;
        const char* message;
    } cases[] = {
        { "cut to 11 bytes", [](auto& b) { b.resize(11); }, "too short" },
        { "no RIFF", [](auto& b) { b[0] = 'X'; }, "does not begin with \"RIFF\"" },
        { "no WAVE", [](auto& b) { b[8] = 'A'; }, "RIFF form \"AAVE\" is not \"WAVE\"" },
        { "format of 14 bytes", [](auto& b) { PutDword(b, kFormatChunk + 4, 14); }, "shorter than 16" },
        { "format larger than the file", [](auto& b) { PutDword(b, kFormatChunk + 4, 0x7FFFFFF0); }, "claims 2147483632 bytes" },
        { "data size absurd", [](auto& b) { PutDword(b, kDataChunk + 4, 0xFFFFFFFF); }, "claims 4294967295 bytes but only 8" },
        { "data cut short", [](auto& b) { b.resize(b.size() - 2); }, "chunk \"data\" at offset 36 claims 8 bytes but only 6 remain" },
        { "chunk header cut", [](auto& b) { b.resize(kDataChunk + 5); }, "no \"data\" chunk" },
        { "data before format",
          [](auto& b) {
              // Rebuilds the image as header, then data chunk, then format chunk, so the data
              // arrives before any format.
              std::vector<uint8_t> swapped(b.begin(), b.begin() + kFormatChunk);
              swapped.insert(swapped.end(), b.begin() + kDataChunk, b.end());
              swapped.insert(swapped.end(), b.begin() + kFormatChunk, b.begin() + kDataChunk);
              b = swapped;
          },
          "before any \"fmt \"" },
        { "no format at all", [](auto& b) { b[kFormatChunk] = 'F'; }, "before any \"fmt \"" },
        { "float samples", [](auto& b) { PutWord(b, 20, 3); }, "format tag 3 is not PCM" },
        { "extensible format", [](auto& b) { PutWord(b, 20, 0xFFFE); }, "format tag 65534 is not PCM" },
        { "three channels", [](auto& b) { PutWord(b, 22, 3); }, "3 channels" },
        { "no channels", [](auto& b) { PutWord(b, 22, 0); }, "0 channels" },
        { "24 bits", [](auto& b) { PutWord(b, 34, 24); }, "24 bits per sample" },
        { "rate 0", [](auto& b) { PutDword(b, 24, 0); }, "sample rate 0 Hz" },
        { "rate absurd", [](auto& b) { PutDword(b, 24, 0xFFFFFFFF); }, "sample rate 4294967295 Hz" },
        { "block alignment wrong", [](auto& b) { PutWord(b, 32, 4); }, "block alignment 4" },
        { "no whole frame", [](auto& b) { PutDword(b, kDataChunk + 4, 1); }, "holds no complete sample frame" },
        { "empty data", [](auto& b) { PutDword(b, kDataChunk + 4, 0); }, "holds no complete sample frame" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = kBase;
        c.patch(bytes);
        // Fills the target with other contents first, so the test can show that a failed Parse
        // leaves it untouched.
        CWaveImage image(11025, 2, { 7, 8 });
        std::string error;
        EXPECT_FALSE(Parse(bytes, image, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(image.SampleRate(), 11025);
        EXPECT_EQ(image.Samples(), (std::vector<int16_t> { 7, 8 }));
    }
    CWaveImage image;
    std::string error;
    // A null buffer of length 0 is refused too.
    EXPECT_FALSE(CWaveImage::Parse(nullptr, 0, image, error));
}

TEST(WaveImage, LoadsFiles)
{
    const std::string path = Scratch("file.wav");
    WriteFile(path, kBase);
    CWaveImage image;
    std::string error;
    ASSERT_TRUE(CWaveImage::LoadFile(path, image, error)) << error;
    EXPECT_EQ(image.Frames(), 4u);

    const std::string broken = Scratch("broken.wav");
    WriteFile(broken, std::vector<uint8_t>(kBase.begin(), kBase.end() - 1));
    EXPECT_FALSE(CWaveImage::LoadFile(broken, image, error));
    // rfind(prefix, 0) == 0 checks that the error starts with the path and ": ".
    EXPECT_EQ(error.rfind(broken + ": ", 0), 0u) << error;

    // A missing file, a directory and an empty name all fail. With no name the error starts with
    // the reason itself.
    for (const std::string& missing : { Scratch("missing.wav"), std::string(VT_TEST_SCRATCH_DIR), std::string() }) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(CWaveImage::LoadFile(missing, image, error));
        // "file: reason", the reason alone when there is no name.
        EXPECT_EQ(error.rfind(missing.empty() ? "No such file" : missing + ": ", 0), 0u) << error;
    }
}

TEST(WaveImage, LoadsStoredContainerEntriesOnly)
{
    CXRWriter writer;
    std::string error;
    // Entries added: one stored, one packed with packer 1, a 30-byte cut image, and a text entry
    // that is not a sound.
    ASSERT_TRUE(writer.AddRaw("WAV_CLICK", kBase, CPackerSet::kStored, error)) << error;
    ASSERT_TRUE(writer.AddRaw("WAV_PACKED", kBase, 1, error)) << error;
    ASSERT_TRUE(writer.AddRaw("WAV_BROKEN", std::vector<uint8_t>(kBase.begin(), kBase.begin() + 30), CPackerSet::kStored, error));
    ASSERT_TRUE(writer.AddText("IDS_TEXT", "this text is not a sound at all", CPackerSet::kStored, error));
    const std::string path = Scratch("sounds.xrf");
    ASSERT_TRUE(writer.Write(path, error)) << error;
    CXRFile container;
    ASSERT_EQ(container.Open(path), CXRFile::Ok);

    CWaveImage image;
    ASSERT_TRUE(CWaveImage::LoadEntry(container, "WAV_CLICK", image, error)) << error;
    EXPECT_EQ(image.Samples(), (std::vector<int16_t> { 0, 1000, -1000, 32767 }));

    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        { "WAV_PACKED", "packed with packer 1" },
        { "WAV_BROKEN", "sound \"WAV_BROKEN\": " },
        { "IDS_TEXT", "does not begin with \"RIFF\"" },
        { "wav_click", "not in the container" }, // container names keep their case
        { "WAV_NONE", "not in the container" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // LoadEntry reads only stored entries whose names match exactly in case. Its errors name
        // the packer, the entry, or the parse failure.
        EXPECT_FALSE(CWaveImage::LoadEntry(container, c.name, image, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
