// SPDX-License-Identifier: GPL-3.0-or-later
// What the build makes for the program: the interface sounds in the
// container and the room transition clips beside the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "container/CXRFile.h"
#include "video/CImgGenAvi.h"
#include "media/CWaveImage.h"

namespace {

// The trailing slash lets file names be appended directly.
const std::string kApp = std::string(VT_BINARY_DIR) + "/app/";

} // namespace

TEST(BuiltResources, SoundsAreShortSoftMonoPcm)
{
    CXRFile file;
    ASSERT_EQ(file.Open(kApp + "VTPlus.xrf"), CXRFile::Ok);
    int sounds = 0;
    for (const auto& [name, entry] : file.Entries()) {
        // rfind from position 0 is a prefix test, so only entries whose names begin with WAV_ are
        // checked as sounds.
        if (name.rfind("WAV_", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        ++sounds;
        // Packer 0 means the sound is stored unpacked.
        EXPECT_EQ(entry.m_packer, 0u);
        CWaveImage wave;
        std::string error;
        ASSERT_TRUE(CWaveImage::LoadEntry(file, name, wave, error)) << error;
        EXPECT_EQ(wave.SampleRate(), 22050);
        EXPECT_EQ(wave.Channels(), 1);
        EXPECT_EQ(wave.SourceBits(), 16);
        // Length in seconds is frames over rate: 4410 frames at 22050 Hz is 0.2 s, inside the
        // allowed (0.02, 0.6].
        const double seconds = double(wave.Frames()) / wave.SampleRate();
        EXPECT_GT(seconds, 0.02);
        EXPECT_LE(seconds, 0.6);
        int peak = 0;
        for (int16_t s : wave.Samples())
            peak = std::max(peak, std::abs(int(s)));
        // Peak level in dB against full scale: a peak of 4125 gives 20·log10(4125/32767) ≈ -18.0,
        // and the peak must land within 0.1 dB of that.
        EXPECT_NEAR(20 * std::log10(peak / 32767.0), -18.0, 0.1);
    }
    // The three the toolkit names, and the clicks, pops and chimes.
    EXPECT_GE(sounds, 10);
    // GetRaw only has to find these names; nothing is unpacked.
    for (const char* name : { "WAV_MAXIMIZE", "WAV_MENU_POPUP", "WAV_HELP_POPUP", "WAV_CLICK", "WAV_END" }) {
        const uint8_t* bytes = nullptr;
        uint32_t packer = 0, size = 0;
        EXPECT_EQ(file.GetRaw(name, bytes, packer, size), CXRFile::Ok) << name;
    }
}

TEST(BuiltResources, TransitionClipsPlayBack)
{
    struct Size {
        const char* suffix;
        int width, height;
    };
    // Each size is half the width and height of the next.
    const Size sizes[] = { { "_xlo", 200, 150 }, { "_low", 400, 300 }, { "_med", 800, 600 } };
    for (const char* pair : { "htlf", "htpf", "lthf", "ltpf", "pthf", "ptlf" }) {
        for (const Size& size : sizes) {
            const std::string path = kApp + pair + size.suffix + ".vta";
            SCOPED_TRACE(path);
            CImgGenAvi clip;
            clip.SetSource(path);
            ASSERT_TRUE(clip.Open()) << clip.LastError();
            EXPECT_EQ(clip.GetFrameCount(), 16);
            EXPECT_EQ(clip.GetWidth(), size.width);
            EXPECT_EQ(clip.GetHeight(), size.height);
            EXPECT_LT(clip.GetDuration(), 1000);
            // Decoding the first and the last of the 16 frames checks both ends of the clip.
            ASSERT_TRUE(clip.SeekFrame(0));
            EXPECT_NE(clip.ReadFrame(), nullptr) << clip.LastError();
            ASSERT_TRUE(clip.SeekFrame(15));
            EXPECT_NE(clip.ReadFrame(), nullptr) << clip.LastError();
            // The sound is the AVI's second stream: its chunks are "01wb".
            std::ifstream in(path, std::ios::binary);
            // The whole file is read into a string so the chunk id can be searched for anywhere in
            // it.
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(bytes.find("01wb"), std::string::npos);
        }
    }
}
