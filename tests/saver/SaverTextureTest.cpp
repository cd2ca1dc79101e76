// SPDX-License-Identifier: GPL-3.0-or-later
// The saver's head shows the project's stored texture on its first frame
// and one painted again from the project file's photos at 1024 x 1024
// after it (the bundled sample, made from the head scan credited in
// tests/data/SOURCES.md); a file whose photos no longer make the head the
// saver shows, and a project read from memory, keep the stored one.

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <vector>

#include "base/CArchiveReader.h"
#include "image/CKXDib.h"
#include "project/CFaceProject.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/CRasterTexture.h"
#include "render/qt/CViewTexture.h"
#include "saver/ScreenSaverProject.h"
#include "saver/ScreenSaverWindow.h"

namespace {

const std::string kSample = VT_BINARY_DIR "/samples/sample.vtp";

int ShownWidth(ScreenSaverWindow& w)
{
    return w.Renderer()->GetTextureHandle(w.Texture())->Width();
}

// A copy of the sample in the scratch folder, to change behind the saver.
std::string ScratchCopy(const char* name)
{
    std::filesystem::create_directories(VT_TEST_SCRATCH_DIR);
    const std::string path = std::string(VT_TEST_SCRATCH_DIR "/") + name;
    std::filesystem::copy_file(kSample, path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

} // namespace

TEST(SaverTexture, TheFirstFrameHasTheStoredTextureAndThePaintedOneFollows)
{
    ScreenSaverProject project;
    ASSERT_TRUE(project.Load(kSample));
    const int stored = project.GetTexture().GetWidth();
    ASSERT_LT(stored, CViewTexture::kSize);
    CDisplayDevice display(1ull << 30);
    ScreenSaverWindow w;
    w.resize(320, 240);
    ASSERT_TRUE(w.StartAnimation(project, &display));
    // Nothing painted yet, nor started before the window has drawn.
    EXPECT_EQ(ShownWidth(w), stored);
    EXPECT_FALSE(w.PaintedTexture().IsShown());
    w.Tick();
    EXPECT_EQ(ShownWidth(w), stored);

    w.PaintedTexture().Wait();
    EXPECT_TRUE(w.PaintedTexture().IsShown());
    EXPECT_EQ(ShownWidth(w), CViewTexture::kSize);
    // The playback goes on with it.
    for (int tick = 0; tick < 3; ++tick)
        w.Tick();
    EXPECT_EQ(ShownWidth(w), CViewTexture::kSize);
}

TEST(SaverTexture, KeepsTheStoredTextureWhenThePhotosCannotMakeTheHeadShown)
{
    struct Case {
        const char* what;
        bool fromMemory;
        bool changeFile;
    };
    const Case cases[] = {
        { "a project read from memory has no file to paint from", true, false },
        { "the file's side photo replaced after the saver read it", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = ScratchCopy("saver_texture.vtp");
        ScreenSaverProject project;
        if (c.fromMemory) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(CArchiveReader::ReadFile(path, bytes));
            ASSERT_TRUE(project.LoadFromMemory(bytes.data(), bytes.size()));
        } else {
            ASSERT_TRUE(project.Load(path));
        }
        if (c.changeFile) {
            CFaceProject file;
            ASSERT_TRUE(file.Load(path));
            ASSERT_TRUE(file.GetSideImage()->CopyFrom(*file.GetFrontImage()));
            ASSERT_TRUE(file.Save(path));
        }
        CDisplayDevice display(1ull << 30);
        ScreenSaverWindow w;
        w.resize(320, 240);
        ASSERT_TRUE(w.StartAnimation(project, &display));
        w.PaintedTexture().Wait();
        EXPECT_FALSE(w.PaintedTexture().IsShown());
        EXPECT_EQ(ShownWidth(w), project.GetTexture().GetWidth());
    }
}
