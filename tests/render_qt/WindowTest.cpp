// SPDX-License-Identifier: GPL-3.0-or-later
// C3DWindow: the playback clock's walk over the keyframe strip, Play and
// Stop, the camera and light operations, and a real head shown in the window.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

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

// A window with a flat triangle in the plane of the origin, over a plain
// skin, with a renderer, so its screen vertices are pixels after a paint.
class Hands : public testing::Test {
protected:
    void SetUp() override
    {
        room.resize(800, 600);
        skin.FillValue(0xFF303040u);
        window.move(100, 100);
        window.SetSkinBitmap(&skin);
        ASSERT_TRUE(window.CreateRenderer(&display));
        window.SetObject(object.get());
        room.show();
    }
    // Where vertex i of the triangle is drawn now.
    QPointF Drawn(int i)
    {
        window.grab();
        const Screen_Vertex& v = object->ScreenVertices()[size_t(i)];
        return QPointF(v.x, v.y);
    }
    void Wheel(QPoint at, int eighths)
    {
        QWheelEvent wheel(QPointF(at), QPointF(window.mapToGlobal(at)), QPoint(), QPoint(0, eighths), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&window, &wheel);
    }

    QWidget room;
    C3DWindow window { &room };
    CKXDib skin { 800, 600, 32 };
    CDisplayDevice display { 1ull << 30 };
    std::unique_ptr<C3DObject> object = Triangle();
};

TEST_F(Hands, LeftDragTurnsRightOrShiftDragMovesWithThePointer)
{
    QSignalSpy moved(&window, &C3DWindow::CameraMovedByHand);
    // Right and up: the turn about the vertical axis grows with x, the one
    // about the horizontal axis with y, as on the round Turn control.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(&window, QPoint(230, 140));
    QTest::mouseMove(&window, QPoint(260, 130));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(260, 130));
    EXPECT_FLOAT_EQ(window.Camera().RotationY(), 60 * C3DWindow::kDegreesPerPixel);
    EXPECT_FLOAT_EQ(window.Camera().RotationX(), -20 * C3DWindow::kDegreesPerPixel);
    EXPECT_EQ(moved.count(), 2);
    // The turn carries on from where it stands.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(&window, QPoint(80, 100));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    EXPECT_FLOAT_EQ(window.Camera().RotationY(), 40 * C3DWindow::kDegreesPerPixel);

    // A point in the plane of the origin stays under the pointer.
    window.SetRotationX(0);
    window.SetRotationY(0);
    const struct {
        const char* what;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        QPoint by;
    } moves[] = {
        { "right drag", Qt::RightButton, Qt::NoModifier, QPoint(40, 30) },
        { "shift drag", Qt::LeftButton, Qt::ShiftModifier, QPoint(-25, -50) },
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        const QPointF before = Drawn(0);
        const float turned = window.Camera().RotationY();
        QTest::mousePress(&window, m.button, m.keys, QPoint(220, 160));
        QTest::mouseMove(&window, QPoint(220, 160) + m.by);
        QTest::mouseRelease(&window, m.button, m.keys, QPoint(220, 160) + m.by);
        const QPointF after = Drawn(0);
        EXPECT_NEAR(after.x() - before.x(), m.by.x(), 0.5);
        EXPECT_NEAR(after.y() - before.y(), m.by.y(), 0.5);
        EXPECT_EQ(window.Camera().RotationY(), turned);
    }
    // The pan stops at the controls' limits.
    QTest::mousePress(&window, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(&window, QPoint(440, 320));
    QTest::mouseRelease(&window, Qt::RightButton, Qt::NoModifier, QPoint(440, 320));
    EXPECT_FLOAT_EQ(window.Camera().Position().x, 300);
    EXPECT_FLOAT_EQ(window.Camera().Position().y, -300);
}

TEST_F(Hands, TheWheelZoomsTowardThePointerWithinTheLimits)
{
    QSignalSpy moved(&window, &C3DWindow::CameraMovedByHand);
    const QPoint pointer(330, 90);
    const QPointF before = Drawn(0);
    Wheel(pointer, 120);
    EXPECT_FLOAT_EQ(window.Camera().Position().z, 2600 * C3DWindow::kWheelFactor);
    EXPECT_EQ(moved.count(), 1);
    // Everything grows around the pointer: the origin moves away from it
    // by the change of scale.
    const QPointF after = Drawn(0);
    const double grow = (before - QPointF(pointer)).manhattanLength() > 0
        ? (after - QPointF(pointer)).x() / (before - QPointF(pointer)).x() : 0;
    EXPECT_GT(grow, 1.1);
    EXPECT_NEAR((after - QPointF(pointer)).y(), (before - QPointF(pointer)).y() * grow, 0.5);
    // Back toward the user: out again to where it was.
    Wheel(pointer, -120);
    EXPECT_NEAR(window.Camera().Position().z, 2600, 0.05);
    const QPointF back = Drawn(0);
    EXPECT_NEAR(back.x(), before.x(), 0.5);
    EXPECT_NEAR(back.y(), before.y(), 0.5);
    for (int i = 0; i < 40; ++i)
        Wheel(pointer, 120);
    EXPECT_FLOAT_EQ(window.Camera().Position().z, 500);
    for (int i = 0; i < 40; ++i)
        Wheel(pointer, -240);
    EXPECT_FLOAT_EQ(window.Camera().Position().z, 5000);
}

TEST_F(Hands, DoubleClickAsksForAResetAndOnlyAHeadAtRestAnswers)
{
    QSignalSpy reset(&window, &C3DWindow::ResetAskedByHand);
    QSignalSpy moved(&window, &C3DWindow::CameraMovedByHand);
    QTest::mouseDClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(reset.count(), 1);

    // While playing, the keyframes move the camera: the mouse does not.
    C3DEffectArray strip;
    window.SetEffectArray(&strip);
    window.Play(5);
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(&window, QPoint(260, 150));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(260, 150));
    Wheel(QPoint(200, 150), 120);
    window.Stop();
    // Without a head there is nothing to turn.
    C3DObject empty;
    window.SetObject(&empty);
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(&window, QPoint(260, 150));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(260, 150));
    QTest::mouseDClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(window.Camera().RotationY(), 0);
    EXPECT_EQ(window.Camera().Position().z, 2600);
}

} // namespace
