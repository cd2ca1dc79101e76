// SPDX-License-Identifier: GPL-3.0-or-later
// C3DWindow: the playback clock's walk over the keyframe strip, Play and
// Stop, the camera and light operations, and a real head shown in the window.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "image/CKXDib.h"
#include "project/C3DEffectArray.h"
#include "tests/project/StripTestUtil.h"
#include "model/C3DObject.h"
#include "render/C3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/qt/C3DWindow.h"
#include "tools/glb/GlbMesh.h"

namespace {

std::unique_ptr<C3DObject> Triangle()
{
    auto o = std::make_unique<C3DObject>();
    const float a[5] = { 0, 0, 0, 0, 0 }, b[5] = { 100, 0, 0, 1, 0 }, c[5] = { 0, 100, 0, 0, 1 };
    o->AddTriangle(a, c, b);
    return o;
}

using striptest::FillSlots;

// (from, to, step) before each of n ticks, and the camera distance after it.
std::vector<std::pair<int, int>> Walk(C3DWindow& w, int n, std::vector<float>* distances = nullptr)
{
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < n; ++i) {
        w.Tick();
        seen.emplace_back(w.PlaybackFrom(), w.PlaybackTo());
        if (distances)
            distances->push_back(w.Camera().Position().z);
    }
    return seen;
}

TEST(Window, PlaybackWalksFilledSlotsInOrder)
{
    auto object = Triangle();
    C3DEffectArray strip;
    FillSlots(strip, *object, { 2, 5 });
    C3DWindow w;
    w.SetEffectArray(&strip);
    w.SetObject(object.get());
    EXPECT_NE(w.Play(4), 0);
    EXPECT_EQ(w.Play(25), 40);  // already playing: 1000 / 25, nothing changes
    EXPECT_EQ(w.Steps(), 4);
    std::vector<float> z;
    const auto seen = Walk(w, 15, &z);
    // One transition shows steps frames (step 0..3): 2->5 four ticks, then
    // 5->2 four, then 2->5 again; each keyframe shows once, so the loop has
    // no held frame. The position is read after the tick has moved on, so
    // the pair leads the frame at each change.
    const std::vector<float> expected = { 2000, 2750, 3500, 4250, 5000, 4250, 3500, 2750, 2000,
                                          2750, 3500, 4250, 5000, 4250, 3500 };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(z[i], expected[i], 0.01);
    }
    EXPECT_EQ(seen[2], std::make_pair(2, 5));
    EXPECT_EQ(seen[3], std::make_pair(5, 2));
    EXPECT_EQ(seen[7], std::make_pair(2, 5));
    EXPECT_EQ(w.Stop(), 1);
    EXPECT_EQ(w.Stop(), 0);
    EXPECT_FALSE(w.IsPlaying());

    // Play again starts over from the first filled slot.
    w.Play(4);
    w.Tick();
    EXPECT_NEAR(w.Camera().Position().z, 2000, 0.01);
    w.Stop();
}

TEST(Window, SingleSlotAndEmptyStrip)
{
    auto object = Triangle();
    C3DEffectArray strip;
    FillSlots(strip, *object, { 3 });
    C3DWindow w;
    w.SetEffectArray(&strip);
    w.SetObject(object.get());
    w.Play(2);
    for (const auto& p : Walk(w, 7))
        EXPECT_EQ(p, std::make_pair(3, 3));
    EXPECT_NEAR(w.Camera().Position().z, 3000, 0.01);
    w.Stop();

    C3DEffectArray empty;
    C3DWindow idle;
    idle.SetEffectArray(&empty);
    idle.SetObject(object.get());
    idle.Play(25);
    idle.Tick();  // nothing to walk, nothing moves
    EXPECT_EQ(idle.Camera().Position().z, 2600);
    EXPECT_EQ(idle.Play(0), 1000);  // a step count below one counts as one
}

TEST(Window, CameraAndLightOperations)
{
    C3DWindow w;
    w.SetRotationX(30);  // no object yet: ignored
    EXPECT_EQ(w.Camera().RotationX(), 0);
    w.Zoom(1300);  // works without object
    EXPECT_NEAR(w.Camera().Position().z, 1300, 0.01);
    auto object = Triangle();
    w.SetObject(object.get());
    w.SetRotationX(30);
    EXPECT_EQ(w.Camera().RotationX(), 30);
    EXPECT_TRUE(w.HasGeometry());

    w.SetLightType(6, 100);
    const float green = w.Lights()[0].green[0];
    w.SetLightType(12, 50);  // types 10..15 keep the lights
    EXPECT_EQ(w.Lights()[0].green[0], green);
    w.SetLightType(20, 50);
    EXPECT_EQ(w.Lights()[0].green[0], green);

    // Without a renderer the texture and bitmap operations refuse.
    CKXDib bitmap(8, 8, 32);
    EXPECT_EQ(w.SetTexture(bitmap), 0);
    EXPECT_EQ(w.RenderToBitmap(&bitmap, 0), 0);
    EXPECT_EQ(w.DisplayChanged(true), 0);

    CDisplayDevice display(1ull << 30);
    EXPECT_TRUE(w.CreateRenderer(&display));
    EXPECT_FALSE(w.CreateRenderer(&display));  // one attempt only
    EXPECT_EQ(w.SetTexture(bitmap), 1);
    EXPECT_NE(w.Texture(), C3DRenderer::kNoTexture);
    EXPECT_EQ(w.DisplayChanged(false), 1);
}

// The head scan (credit in tests/data/SOURCES.md) in the window over a
// skin; the grabbed window goes to the scratch folder to look at.
TEST(Window, ShowsARealHeadOverTheSkin)
{
    GlbMesh::Mesh mesh;
    ASSERT_EQ(GlbMesh::Read(VT_TEST_DATA_DIR "/head/LeePerrySmith.glb", mesh), "");
    C3DObject head;
    GlbMesh::Fill(mesh, head);
    QImage jpeg(VT_TEST_DATA_DIR "/head/Map-COL.jpg");
    ASSERT_FALSE(jpeg.isNull());
    jpeg = jpeg.convertToFormat(QImage::Format_ARGB32);
    CKXDib texture(jpeg.width(), jpeg.height(), 32);
    for (int y = 0; y < jpeg.height(); ++y)
        std::memcpy(texture.GetRow(jpeg.height() - 1 - y), jpeg.constScanLine(y), size_t(jpeg.width()) * 4);

    QWidget room;
    room.resize(800, 600);
    CKXDib skin(800, 600, 32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint32_t p = 0xFF000000u | uint32_t(40 + x / 8) << 16 | uint32_t(60 + y / 8) << 8 | 120u;
            std::memcpy(skin.GetRow(599 - y) + x * 4, &p, 4);
        }
    C3DWindow w(&room);
    w.move(170, 120);
    w.SetWindowShape(false);
    w.SetSkinBitmap(&skin);
    CDisplayDevice display(1ull << 30);
    ASSERT_TRUE(w.CreateRenderer(&display));
    w.SetObject(&head);
    ASSERT_EQ(w.SetTexture(texture), 1);
    w.SetRotationY(-20);
    w.SetLightType(3, 70);
    const QImage shot = w.grab().toImage();
    EXPECT_TRUE(shot.save(VT_TEST_SCRATCH_DIR "/window_head.png"));
    ASSERT_EQ(shot.width(), C3DWindow::kWidth);
    // A corner shows the skin under the window; the middle shows the head.
    const QRgb corner = shot.pixel(60, 5), middle = shot.pixel(226, 130);
    EXPECT_EQ(qRed(corner), 40 + (170 + 60) / 8);
    EXPECT_EQ(qGreen(corner), 60 + (120 + 5) / 8);
    EXPECT_GT(qRed(middle), qBlue(middle) + 20);
    EXPECT_FALSE(w.mask().contains(QPoint(0, 0)));  // rounded corners
    EXPECT_TRUE(w.mask().contains(QPoint(226, 165)));
}

} // namespace
