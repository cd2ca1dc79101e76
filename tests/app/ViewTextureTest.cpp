// SPDX-License-Identifier: GPL-3.0-or-later
// The 3D view's texture painted from the sample's photos (the bundled head
// scan, credit in tests/data/SOURCES.md): 1024 x 1024 for the head it was
// asked for, nothing for a head its photos no longer make or one that
// changed while it was painted, and the project's own texture untouched.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "render/qt/CViewTexture.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/CRasterTexture.h"
#include "render/qt/C3DWindow.h"
#include "tests/app/RoomFixture.h"
#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "project/CFaceProject.h"

namespace {

const std::string kSample = VT_BINARY_DIR "/samples/sample.vtp";

// Darkens a block of the photo's pixels: another photo, as far as a paint
// is concerned.
void Change(CKXDib& photo)
{
    for (int y = photo.GetHeight() / 3; y < photo.GetHeight() / 2; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(photo.GetRow(y));
        for (int x = photo.GetWidth() / 3; x < photo.GetWidth() / 2; ++x)
            row[x] = (row[x] >> 1) & 0xff7f7f7fu;
    }
}

// Counts the textures painted and keeps a copy of the last.
struct Painted {
    int count = 0;
    CKXDib last;
    explicit Painted(CViewTexture& texture)
    {
        QObject::connect(&texture, &CViewTexture::Painted, [this](const CKXDib& painted) {
            ++count;
            last.CopyFrom(painted);
        });
    }
};

} // namespace

TEST(ViewTexture, PaintsTheHeadsTextureFromItsPhotosAtTheViewsSize)
{
    CFaceProject project;
    ASSERT_TRUE(project.Load(kSample));
    const CKXDib* stored = project.GetTexture();
    ASSERT_TRUE(stored && !stored->IsEmpty());
    const int storedWidth = stored->GetWidth();

    CViewTexture texture;
    Painted painted(texture);
    texture.Start(project, true);
    EXPECT_EQ(painted.count, 0);  // not on this thread, not at once
    texture.Wait();
    ASSERT_EQ(painted.count, 1);
    EXPECT_EQ(painted.last.GetWidth(), CViewTexture::kSize);
    EXPECT_EQ(painted.last.GetHeight(), CViewTexture::kSize);
    EXPECT_EQ(project.GetTexture()->GetWidth(), storedWidth);

    // The large texture is the stored one, sharper: each stored texel in
    // the matching block, up to the finer sampling.
    const CBitmapProcessor bp;
    const int k = CViewTexture::kSize / storedWidth;
    long long diff = 0, count = 0;
    for (int y = 8; y < storedWidth - 8; ++y)
        for (int x = 0; x < storedWidth; ++x) {
            const uint32_t a = bp.GetPixelColor(*stored, x, y);
            const uint32_t b = bp.GetPixelColor(painted.last, k * x + k / 2, k * y + k / 2);
            for (int shift = 0; shift < 24; shift += 8)
                diff += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
            count += 3;
        }
    EXPECT_LT(double(diff) / double(count), 10.0);
}

TEST(ViewTexture, TheViewShowsTheStoredTextureFirstAndThePaintedOneOnceItIsReady)
{
    CFaceProject project;
    ASSERT_TRUE(project.Load(kSample));
    C3DWindow view;
    CDisplayDevice display(1ull << 30);
    ASSERT_TRUE(view.CreateRenderer(&display));
    view.SetObject(project.GetObject());
    ASSERT_EQ(view.SetTexture(*project.GetTexture()), 1);
    CViewTexture texture;
    texture.SetView(&view);
    texture.Start(project, true);
    EXPECT_FALSE(texture.IsShown());
    EXPECT_EQ(view.Renderer()->GetTextureHandle(view.Texture())->Width(), project.GetTexture()->GetWidth());
    texture.Wait();
    EXPECT_TRUE(texture.IsShown());
    EXPECT_EQ(view.Renderer()->GetTextureHandle(view.Texture())->Width(), CViewTexture::kSize);
    // Another head in the view: its texture is the stored one until its own
    // paint is ready.
    texture.Drop();
    EXPECT_FALSE(texture.IsShown());
}

TEST(ViewTexture, PaintsNothingForAHeadItsPhotosNoLongerMakeOrThatChangedMeanwhile)
{
    CFaceProject project;
    ASSERT_TRUE(project.Load(kSample));
    CViewTexture texture;
    Painted painted(texture);

    // The photos changed while the paint ran: it is thrown away.
    texture.Start(project, true);
    Change(*project.GetFrontImage());
    texture.Wait();
    EXPECT_EQ(painted.count, 0);

    // A project whose side photo was replaced after its head was built: the
    // photos make another head, and the stored texture stays what is shown.
    CFaceProject other;
    ASSERT_TRUE(other.Load(kSample));
    ASSERT_TRUE(other.GetSideImage()->CopyFrom(*other.GetFrontImage()));
    texture.Start(other, true);
    texture.Wait();
    EXPECT_EQ(painted.count, 0);

    // A later head supersedes the paint under way: only the last is kept.
    CFaceProject first, second;
    ASSERT_TRUE(first.Load(kSample));
    ASSERT_TRUE(second.Load(kSample));
    texture.Start(first, true);
    texture.Start(second, true);
    texture.Wait();
    EXPECT_EQ(painted.count, 1);
    // A project without photos or head has nothing to paint.
    CFaceProject empty;
    texture.Start(empty, true);
    texture.Wait();
    EXPECT_EQ(painted.count, 1);
}

// The program: a project opened in the Head room shows its stored texture,
// then the one painted from its photos; a new project drops it.
using ViewTextureInTheProgram = apptest::RoomFixture;

TEST_F(ViewTextureInTheProgram, AnOpenedProjectShowsTheTexturePaintedFromItsPhotos)
{
    CVTRoom* room = m_wnd->Room();
    ASSERT_TRUE(room->OpenProject(QString::fromStdString(kSample)));
    C3DWindow* view = m_wnd->View3D();
    CViewTexture* texture = m_wnd->ViewTexture();
    ASSERT_TRUE(view && texture);
    auto shownWidth = [&] { return view->Renderer()->GetTextureHandle(view->Texture())->Width(); };
    EXPECT_EQ(shownWidth(), m_head.project.GetTexture()->GetWidth());
    texture->Wait();
    EXPECT_TRUE(texture->IsShown());
    EXPECT_EQ(shownWidth(), CViewTexture::kSize);
    EXPECT_EQ(m_head.project.GetTexture()->GetWidth(), 256);  // the record as written

    // A new project has no head and nothing painted.
    room->OnTCommand(CVTRoom::kNewProjectCommand, CTMessageTarget::kClicked, nullptr);
    texture->Wait();
    EXPECT_FALSE(texture->IsShown());
}
