// SPDX-License-Identifier: GPL-3.0-or-later
// The video export as the program runs it: the "Video" settings from the
// profile and the 3D window as the scene.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

#include "video/qt/C3DWindowScene.h"
#include "video/qt/CVideoProfile.h"
#include "video/CVideoCompressors.h"
#include "video/CVideoWriter.h"
#include "platform/CProfile.h"
#include "render/CDisplayDevice.h"
#include "render/qt/C3DWindow.h"
#include "tests/video/VideoTestHead.h"

namespace {

class VideoProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary directory must exist before it becomes the configuration home.
        ASSERT_TRUE(m_dir.isValid());
        // Kept so that TearDown can put back the value the process started with.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
};

// Each test gets a new, empty configuration home from the fixture, so the first Load sees no
// "Video" values and must return the defaults.
TEST_F(VideoProfile, DefaultsThenTheDialogsLowerCaseSizeNames)
{
    CProfile profile;
    CVideoSettings s = CVideoProfile::Load(profile);
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 240);
    EXPECT_EQ(s.depth, 24);
    EXPECT_EQ(s.compressor, 0u);
    EXPECT_EQ(s.quality, 100);
    EXPECT_EQ(s.frameRate, 15);

    // An older "X" and the dialog's later "x": the dialog's wins.
    profile.WriteProfileInt("Video", "X", 160);
    // Both spellings are now in the profile, and Load must return the lower-case value 640 rather
    // than 160.
    profile.WriteProfileInt("Video", "x", 640);
    profile.WriteProfileInt("Video", "y", 480);
    // The compressor is stored as the integer form of its four-character code, and turning the
    // loaded value back into text must give the same four letters.
    profile.WriteProfileInt("Video", "VidComp", int(CVideoCompressors::MakeFourCC("MJPG")));
    profile.WriteProfileInt("Video", "VidDepth", 8);
    s = CVideoProfile::Load(profile);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.depth, 8);
    EXPECT_EQ(CVideoCompressors::FourCCText(s.compressor), "MJPG");

    // Only the four fields set here are checked after the round trip; the others keep
    // CVideoSettings' own defaults.
    CVideoSettings t;
    t.width = 352;
    t.height = 288;
    t.frameRate = 25;
    t.quality = 40;
    ASSERT_TRUE(CVideoProfile::Store(profile, t));
    // A separate CProfile object reads the values back, so Store must have written them to the
    // configuration and not only to this object.
    s = CVideoProfile::Load(CProfile());
    EXPECT_EQ(s.width, 352);
    EXPECT_EQ(s.height, 288);
    EXPECT_EQ(s.frameRate, 25);
    EXPECT_EQ(s.quality, 40);
}

// The same temporary configuration home as VideoProfile, so the export reads only the values
// written in this test.
class VideoExport : public VideoProfile {};

TEST_F(VideoExport, TheWindowRendersTheRoomsExport)
{
    VideoTestHead head;
    std::string why;
    // On failure, why holds the reason the head could not be built, and gtest prints it.
    ASSERT_TRUE(head.Build(why)) << why;
    C3DWindow window;
    window.resize(C3DWindow::kWidth, C3DWindow::kHeight);
    CDisplayDevice display(1ull << 30);
    ASSERT_TRUE(window.CreateRenderer(&display));
    window.SetObject(head.project.GetObject());
    window.SetTexture(*head.project.GetTexture());

    CProfile profile;
    // 200 by 150 at 12 frames per second; the probe of the written file must report exactly these
    // values.
    profile.WriteProfileInt("Video", "x", 200);
    profile.WriteProfileInt("Video", "y", 150);
    profile.WriteProfileInt("Video", "FrameRate", 12);
    const std::string file = std::string(VT_TEST_SCRATCH_DIR) + "/window_export.avi";
    const C3DEffectArray& strip = head.project.GetEffectArray();
    // Without a window there is nothing to render, and the result is kNoStream rather than a file.
    EXPECT_EQ(C3DWindowScene::WriteVideo(file, nullptr, 4, strip, profile, nullptr, nullptr), CVideoWriter::kNoStream);
    ASSERT_EQ(C3DWindowScene::WriteVideo(file, &window, 4, strip, profile, nullptr, nullptr), CVideoWriter::kWritten);
    auto probe = Probe(file);
    // 12 frames at a rate of 12/1 is one second of video.
    EXPECT_EQ(probe["nb_read_frames"], "12");
    EXPECT_EQ(probe["width"], "200");
    EXPECT_EQ(probe["height"], "150");
    EXPECT_EQ(probe["r_frame_rate"], "12/1");
    // The window was left at the last frame of the loop: 9 back towards 1.
    EXPECT_NE(window.Camera().RotationY(), 0.0f);
    // Reached only when the ASSERT lines above pass, because a failed ASSERT returns from the test
    // early.
    std::filesystem::remove(file);
}

} // namespace
