// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the nose and ear outlines into bitmaps through the Qt canvas,
// update regions as Qt regions, the brush and drag cursors, and a picture
// of all hints over the front and side photos of a real head (saved to the
// scratch folder for a look).

#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <string>

#include "../face/FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"
#include "face/CUpdateRegion.h"
#include "face/qt/CDibHintCanvas.h"
#include "face/qt/CQtHintCanvas.h"
#include "image/qt/CDibPainter.h"
#include "face/qt/CCursorFactory.h"

using facetest::At;

namespace {

constexpr uint32_t kBackground = 0x11202020;
constexpr uint32_t kNoseQuad = 0xff7f7fff; // colour 0xffff7f7f: red 7f, green 7f, blue ff
constexpr uint32_t kEarQuad = 0xff00ff00;
constexpr uint32_t kSelectedQuad = 0xffff0000; // colour 0xff0000ff

// The photo is 200 x 200, the view 100 x 100: positions halve.
const CRect kView { 0, 0, 100, 100 };
const CRect kImage { 0, 0, 200, 200 };

CKXDib Canvas()
{
    CKXDib dib(100, 100, 32);
    dib.FillValue(kBackground);
    return dib;
}

// Whether any pixel within one pixel of (x, y) has the quad.
bool Near(const CKXDib& dib, int x, int y, uint32_t quad)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (At(dib, x + dx, y + dy) == quad)
                return true;
    return false;
}

void Save(const CKXDib& dib, const std::string& name)
{
    CDibPainter::ToQImage(dib, false).save(QString::fromStdString(std::string(VT_TEST_SCRATCH_DIR) + "/" + name));
}

} // namespace

TEST(HintDraw, NoseFrontHandlesAndDottedLines)
{
    // Front points 0 (80, 40), 1 (120, 120), 2 (80, 160), 3 (40, 120),
    // 4 (80, 120): in the view (40, 20), (60, 60), (40, 80), (20, 60), (40, 60).
    CNoseHint nose;
    nose.InitFromRects({ 40, 40, 120, 160 }, { 100, 40, 160, 160 });
    CKXDib dib = Canvas();
    {
        CDibHintCanvas canvas(dib);
        ASSERT_TRUE(canvas.IsValid());
        nose.Draw(canvas.Canvas(), kView, kImage, false);
    }
    Save(dib, "hint_nose_front.png");
    for (const auto& [x, y] : { std::pair { 40, 20 }, { 60, 60 }, { 40, 80 }, { 20, 60 }, { 40, 60 } }) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(At(dib, x, y), kNoseQuad) << "handle centre";
        EXPECT_EQ(At(dib, x + 1, y - 1), kNoseQuad) << "filled";
    }
    EXPECT_EQ(At(dib, 65, 60), kBackground) << "beyond the handle of point 1";
    // The spoke 4-0 runs straight up x = 40 from y 60 to 20: dotted, the
    // gaps left as they were.
    int dots = 0;
    for (int y = 26; y <= 54; ++y) {
        const uint32_t p = At(dib, 40, y);
        EXPECT_TRUE(p == kNoseQuad || p == kBackground) << y;
        dots += p == kNoseQuad;
    }
    EXPECT_GT(dots, 6);
    EXPECT_LT(dots, 23);
    // The outline 1-2 from (60, 60) to (40, 80) has dots along it.
    int onEdge = 0;
    for (int i = 4; i <= 16; i += 3)
        onEdge += Near(dib, 60 - i, 60 + i, kNoseQuad);
    EXPECT_GE(onEdge, 4);
    EXPECT_EQ(At(dib, 90, 10), kBackground);
    EXPECT_EQ(At(dib, 30, 30), kBackground) << "outside the outline nothing is filled";
}

TEST(HintDraw, SelectedHandleAndSideTriangle)
{
    CNoseHint nose;
    nose.InitFromRects({ 40, 40, 120, 160 }, { 100, 40, 160, 160 });
    nose.SetSelection(2, 0xff0000ff);
    // Side points 0 (130, 40), 2 (130, 160), 4 (100, 120): in the view
    // (65, 20), (65, 80), (50, 60).
    CKXDib dib = Canvas();
    {
        CDibHintCanvas canvas(dib);
        nose.Draw(canvas.Canvas(), kView, kImage, true);
    }
    Save(dib, "hint_nose_side.png");
    EXPECT_EQ(At(dib, 65, 20), kNoseQuad);
    EXPECT_EQ(At(dib, 50, 60), kNoseQuad);
    EXPECT_EQ(At(dib, 65, 80), kSelectedQuad) << "the selected handle is drawn over";
    EXPECT_EQ(At(dib, 67, 80), kSelectedQuad) << "one pixel larger than a handle";
    EXPECT_EQ(At(dib, 52, 60), kNoseQuad);
    // Point 1 and 3 have no handles in the side view: point 3 sits at
    // (65, 60) on the triangle's edge 0-2, a dotted line there.
    EXPECT_NE(At(dib, 66, 61), kNoseQuad);
    EXPECT_NE(At(dib, 64, 59), kNoseQuad);
}

TEST(HintDraw, EarOutlinesInBothViews)
{
    // Side points 4 (100, 60), 5 (130, 40), 6 (160, 60), 7 (130, 100),
    // 8 (100, 80): in the view (50, 30), (65, 20), (80, 30), (65, 50), (50, 40).
    CEarHint ear;
    ear.InitFromRects({ 20, 100, 60, 140 }, { 100, 40, 160, 100 });
    CKXDib side = Canvas();
    CKXDib front = Canvas();
    {
        CDibHintCanvas canvas(side);
        ear.Draw(canvas.Canvas(), kView, kImage, true);
    }
    {
        CDibHintCanvas canvas(front);
        ear.Draw(canvas.Canvas(), kView, kImage, false);
    }
    Save(side, "hint_ear_side.png");
    for (const auto& [x, y] : { std::pair { 50, 30 }, { 65, 20 }, { 80, 30 }, { 65, 50 }, { 50, 40 } })
        EXPECT_EQ(At(side, x, y), kEarQuad) << x << ", " << y;
    // The segment 5 -> 6 bends around (80, 20): its middle is near
    // (76, 22), well off the straight chord through (72, 25).
    EXPECT_TRUE(Near(side, 76, 22, kEarQuad));
    EXPECT_FALSE(Near(side, 72, 26, kEarQuad));
    EXPECT_TRUE(Near(side, 78, 42, kEarQuad) || Near(side, 77, 43, kEarQuad)) << "around (80, 50)";
    // Nothing of the side pentagon in the front view, and the reverse:
    // front corners (10, 50), (20, 50), (20, 70), (10, 70).
    EXPECT_EQ(At(front, 65, 20), kBackground);
    EXPECT_EQ(At(front, 10, 50), kEarQuad);
    EXPECT_EQ(At(front, 20, 70), kEarQuad);
    EXPECT_EQ(At(side, 10, 50), kBackground);
}

TEST(HintDraw, PainterStateIsRestoredAndUnsetHintsDrawNothing)
{
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const QPen pen(QColor(1, 2, 3), 3, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(QColor(4, 5, 6));
    painter.setBackgroundMode(Qt::OpaqueMode);
    CQtHintCanvas canvas(painter);
    CNoseHint nose;
    nose.Draw(canvas, { 0, 0, 50, 50 }, { 0, 0, 50, 50 }, false);
    nose.InitFromRects({ 10, 10, 40, 40 }, { 10, 10, 40, 40 });
    nose.Draw(canvas, { 0, 0, 50, 50 }, { 0, 0, 50, 50 }, false);
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush().color(), QColor(4, 5, 6));
    EXPECT_EQ(painter.backgroundMode(), Qt::OpaqueMode);
    painter.end();
    EXPECT_NE(image.pixel(25, 10), qRgb(0, 0, 0)) << "the hint was drawn";

    CKXDib deep24(10, 10, 24);
    CDibHintCanvas none(deep24);
    EXPECT_FALSE(none.IsValid());
}

TEST(HintDraw, UpdateRegionAsQtRegion)
{
    CEarHint ear;
    ear.InitFromRects({ 20, 100, 60, 140 }, { 100, 40, 160, 100 });
    CUpdateRegion region;
    ear.GetUpdateRegion(1, -1, kView, kImage, true, region);
    region.Unite(region.Offset(25, 0));
    const QRegion q = CQtHintCanvas::ToQRegion(region);
    EXPECT_TRUE(q.contains(QPoint(65, 20)));
    EXPECT_TRUE(q.contains(QPoint(90, 20)));
    EXPECT_EQ(q.boundingRect(), QRect(region.Bounds().left, region.Bounds().top, region.Bounds().Width(),
                                      region.Bounds().Height()));
}

TEST(HintDraw, Cursors)
{
    CCursorShape shape;
    shape.width = shape.height = 32;
    shape.hotX = 5;
    shape.hotY = 6;
    shape.black.assign(32 * 32, 0);
    shape.black[6 * 32 + 5] = 1;
    const QCursor cursor = CCursorFactory::FromShape(shape);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 6));
    const QImage bits = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    EXPECT_EQ(QColor(bits.pixel(5, 6)), QColor(Qt::black));
    EXPECT_EQ(QColor(mask.pixel(5, 6)), QColor(Qt::black)) << "opaque";
    EXPECT_EQ(QColor(mask.pixel(6, 6)), QColor(Qt::white)) << "transparent";
    shape.black.pop_back();
    EXPECT_EQ(CCursorFactory::FromShape(shape).shape(), Qt::ArrowCursor);
    CNoseHint nose;
    EXPECT_EQ(CCursorFactory::ForDrag(nose.GetDragCursor(1)).shape(), Qt::SizeAllCursor);
    EXPECT_EQ(CCursorFactory::ForDrag(nose.GetDragCursor(2)).shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(CCursorFactory::ForDrag(nose.GetDragCursor(0)).shape(), Qt::ArrowCursor);
}

namespace {

int Count(const CKXDib& dib, uint32_t quad)
{
    int n = 0;
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            n += At(dib, x, y) == quad;
    return n;
}

// The photo shown 1.5 times its size, as a hint view would fit it.
CKXDib ViewOf(const CKXDib& photo)
{
    CKXDib view;
    view.CopyFrom(photo);
    view.Resize(photo.GetWidth() * 3 / 2, photo.GetHeight() * 3 / 2);
    return view;
}

} // namespace

TEST(HintDraw, HintsOverHeadPhotos)
{
    // Renders of "Infinite, 3D Head Scan by Lee Perry-Smith" (CC BY 3.0),
    // 512 x 512 on the mask colour: a frontal view and a profile facing
    // left, row for row aligned.
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    ASSERT_FALSE(side.IsEmpty());
    const CRect image { 0, 0, 512, 512 };
    const CRect view { 0, 0, 768, 768 };

    // The outlines where this head has its nose and ears; the ears' front
    // quadrilaterals narrowed by dragging their outer corners.
    CNoseHint nose;
    nose.InitFromRects({ 236, 160, 276, 218 }, { 120, 160, 156, 208 });
    CEarHint rightEar, leftEar;
    rightEar.InitFromRects({ 157, 160, 219, 226 }, { 232, 160, 268, 226 });
    rightEar.SetPointPosition(1, 176, 160, false);
    rightEar.SetPointPosition(2, 176, 226, false);
    leftEar.InitFromRects({ 332, 160, 394, 226 }, { 0, 0, 10, 10 });
    leftEar.SetPointPosition(1, 351, 160, false);
    leftEar.SetPointPosition(2, 351, 226, false);
    ASSERT_EQ(leftEar.CopySideOutline(rightEar), 1);
    nose.SetSelection(4, 0xff0000ff);

    // A hairline painted over the top of the skull, read into the hint and
    // shown as the hint view does: half-transparent cyan.
    CHairHint hair;
    const CFaceBitmapProcessor processor;
    ASSERT_EQ(hair.SetSplitColumn(processor.FindCenterColumn(front)), 1);
    ASSERT_EQ(hair.CreateBrushes(0xffffffff, 512 / 8), 3);
    CKXDib mask(512, 512, 32);
    for (int y = 56; y <= 110; y += 6)
        for (int x = 180; x <= 330; x += 6)
            if (!CFaceBitmapProcessor::IsMask(processor.GetPixelQuad(front, x, y - 10)))
                hair.Stamp(x, y, mask);
    ASSERT_EQ(hair.FromMask(mask), 1);
    std::unique_ptr<CKXDib> shown = hair.ToMask(false);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->Resize(768, 768), 1);
    shown->SetAlpha(0);
    processor.ReplaceColor(*shown, 0xffffff, 0x7f00ffff);

    CKXDib frontView = ViewOf(front);
    ASSERT_EQ(shown->Blend(frontView, 0, 0), 1);
    {
        CDibHintCanvas canvas(frontView);
        leftEar.Draw(canvas.Canvas(), view, image, false);
        rightEar.Draw(canvas.Canvas(), view, image, false);
        nose.Draw(canvas.Canvas(), view, image, false);
    }
    CKXDib sideView = ViewOf(side);
    {
        CDibHintCanvas canvas(sideView);
        leftEar.Draw(canvas.Canvas(), view, image, true);
        nose.Draw(canvas.Canvas(), view, image, true);
    }
    Save(frontView, "hints_front.png");
    Save(sideView, "hints_side.png");
    EXPECT_GT(Count(frontView, kNoseQuad), 60);
    EXPECT_GT(Count(frontView, kEarQuad), 60);
    EXPECT_GT(Count(sideView, kSelectedQuad), 20);
    EXPECT_GT(Count(sideView, kEarQuad), 40);
    // The nose tip's handle in the front view (256, 199) -> (384, 299).
    EXPECT_EQ(At(frontView, 384, 299), kSelectedQuad);
}
