// SPDX-License-Identifier: GPL-3.0-or-later
// Frame capture with FFmpeg's lavfi test source standing in for a camera.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "image/CKXDib.h"
#include "media/CCaptureSource.h"
#include "media/CFrameBurst.h"
#include "media/CFrameCapStrip.h"
#include "tests/image/DibTestUtil.h"

namespace {

CCaptureDevice TestCamera()
{
    // A moving pattern with a frame counter: every frame differs.
    return {"lavfi", "testsrc=size=320x240:rate=25", "test source"};
}

} // namespace

TEST(Capture, LiveSizeHalvesUntilItFits)
{
    struct Case {
        int w, h, lw, lh;
    };
    const Case cases[] = {{640, 480, 320, 240}, {1024, 768, 256, 192}, {320, 240, 320, 240}, {1920, 1080, 240, 135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        int lw = 0, lh = 0;
        CCaptureSource::LiveSize(c.w, c.h, lw, lh);
        EXPECT_EQ(lw, c.lw);
        EXPECT_EQ(lh, c.lh);
    }
}

// 15 frames into a burst file, read back as thumbnails and stepped
// through; the file and its private folder are gone after every way out.
TEST(Capture, BurstOfFifteenFramesAndNoFileLeft)
{
    CCaptureSource camera;
    ASSERT_TRUE(camera.Open(TestCamera())) << camera.LastError();
    EXPECT_EQ(camera.FrameWidth(), 320);
    EXPECT_EQ(camera.FrameHeight(), 240);

    std::string path, dir;
    {
        CFrameBurst burst;
        ASSERT_TRUE(burst.Record(camera)) << burst.LastError();
        path = burst.Path();
        dir = std::filesystem::path(path).parent_path().string();
        ASSERT_TRUE(std::filesystem::exists(path));
        // Only we can look into the folder.
        const auto perms = std::filesystem::status(dir).permissions();
        EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);

        CFrameCapStrip strip;
        ASSERT_TRUE(strip.Load(path));
        EXPECT_EQ(strip.Index(), 0);
        EXPECT_FALSE(strip.CanStepLeft());
        EXPECT_EQ(strip.Thumbnail(-1), nullptr);
        for (int i = 0; i < CFrameCapStrip::kFrames; ++i) {
            const CKXDib* thumb = strip.Thumbnail(i);
            ASSERT_NE(thumb, nullptr);
            EXPECT_EQ(thumb->GetWidth(), 82);
            EXPECT_EQ(thumb->GetHeight(), 82);
        }
        EXPECT_EQ(strip.Thumbnail(15), nullptr);
        for (int i = 0; i < 20; ++i)
            strip.StepRight();
        EXPECT_EQ(strip.Index(), 14);
        EXPECT_FALSE(strip.CanStepRight());
        EXPECT_TRUE(strip.CanStepLeft());

        // Full-size frames, opaque, and not all the same picture.
        CKXDib first, last;
        ASSERT_TRUE(strip.ReadFrame(0, first));
        ASSERT_TRUE(strip.ReadFrame(14, last));
        EXPECT_EQ(first.GetWidth(), 320);
        EXPECT_EQ(first.GetHeight(), 240);
        EXPECT_EQ(PixelAt(first, 5, 5) >> 24, 255u);
        EXPECT_NE(std::memcmp(first.GetBits(), last.GetBits(), size_t(first.GetImageSize())), 0);

        // Cancel: the dialog discards the strip and the burst goes.
        strip.Discard();
        EXPECT_FALSE(strip.IsLoaded());
        burst.Remove();
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(dir));

        // Recorded again and left to the destructor.
        ASSERT_TRUE(burst.Record(camera)) << burst.LastError();
        path = burst.Path();
        dir = std::filesystem::path(path).parent_path().string();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(dir));

    // A camera that stops delivering leaves nothing behind either.
    camera.Close();
    CFrameBurst failed;
    EXPECT_FALSE(failed.Record(camera));
    EXPECT_TRUE(failed.Path().empty());
}

TEST(Capture, MissingDevicesFailCleanly)
{
    CCaptureSource camera;
    EXPECT_FALSE(camera.Open({"video4linux2", "/dev/nosuchcamera", "none"}));
    EXPECT_FALSE(camera.LastError().empty());
    EXPECT_FALSE(camera.IsOpen());
    EXPECT_FALSE(camera.Open({"nosuchinput", "x", "none"}));
    CKXDib frame;
    EXPECT_FALSE(camera.Grab(frame));
    // Listing never fails, with or without cameras.
    const auto devices = CCaptureSource::ListDevices();
    EXPECT_EQ(CCaptureSource::IsDriverAvailable(), !devices.empty());
}
