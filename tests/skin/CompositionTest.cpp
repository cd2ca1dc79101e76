// SPDX-License-Identifier: GPL-3.0-or-later
// Skinned windows compose their children's pictures and pass changed
// rectangles up to the skin root, which paints them.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPixmap>

#include "skin/CBevelRect.h"
#include "skin/CKXDC.h"
#include "skin/CTBackWnd.h"
#include "skin/CTRootWnd.h"
#include "skin/CTStatic.h"
#include "tests/skin/SkinTestUtil.h"

using namespace skintest;

namespace {

// Opaque colour of the room's whole background picture; any composed pixel that no child covers
// should read back as exactly this value.
constexpr QRgb kBackground = 0xFF204060;

// A root that remembers what it was asked to paint.
class RecordingRoot : public CTRootWnd {
public:
    // Each rectangle that reaches the root is stored, with a null pointer kept as an empty QRect,
    // before the base class paints it, so tests can check both what was asked for and what
    // appeared.
    int OnTRedraw(const QRect* rect) override
    {
        redraws.push_back(rect ? *rect : QRect());
        return CTRootWnd::OnTRedraw(rect);
    }
    std::vector<QRect> redraws;
};

// Pixel (x, y) of the child's gradient: red x, green y.
uint32_t Gradient(int x, int y)
{
    // Red holds x and green holds y, so a composed pixel tells which child pixel it came from; for
    // example, (3, 4) gives 0xFF030400. The values stay distinct while x and y are under 256.
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
}

std::unique_ptr<CKXDib> GradientDib(int w, int h)
{
    auto dib = std::make_unique<CKXDib>(w, h, 32);
    for (int y = 0; y < h; ++y) {
        // The picture's top line y is written to row h - 1 - y. This is what makes Gradient(x, y)
        // appear at (x, y) in the composed bitmap, as the tests read it.
        auto* row = reinterpret_cast<uint32_t*>(dib->GetRow(h - 1 - y));
        for (int x = 0; x < w; ++x)
            row[x] = Gradient(x, y);
    }
    return dib;
}

class Composition : public ::testing::Test {
protected:
    // Order matters: the root must be sized and shown before the room is created under it, and the
    // child is created under the room. Room's record says 1 x 1, but its picture is 40 x 30. Bare
    // names a picture the container lacks.
    void SetUp() override
    {
        WriteSolidPng("roombg.png", 40, 30, kBackground);
        WriteSolidPng("stamp.png", 4, 4, 0xFFFF0000);
        ASSERT_TRUE(Compile("composition",
                            "dib RoomBg stored file=roombg.png\n"
                            "dib Stamp  stored file=stamp.png\n"
                            "wnd Room   stored rect=7,3,1,1 images=RoomBg\n"
                            "wnd Child  stored rect=5,5,10,10\n"
                            "wnd Bare   stored rect=0,0,12,9 images=NoSuchPicture\n",
                            file));
        // At 60 x 40, the root holds the room at (7, 3) with size 40 x 30, so the room's far
        // corner (46, 32) still lies inside the root.
        root.resize(60, 40);
        root.show();
        ASSERT_EQ(room.Create(&file, "Room", CTWnd::kVisible, &root), CTWnd::kOk);
        root.SetContent(&room);
        ASSERT_EQ(child.Create(&file, "Child", CTWnd::kVisible, &room), CTWnd::kOk);
    }

    // Reads the room's composed bitmap in room coordinates, not root coordinates.
    uint32_t Composed(int x, int y) { return Pixel(*room.Composed(), x, y); }

    CXRFile file;
    RecordingRoot root;
    CTBackWnd room;
    CTStatic child;
};

} // namespace

TEST_F(Composition, BackgroundWindowTakesItsSizeFromTheBitmapAndFindsTheRoot)
{
    // The size comes from RoomBg (40 x 30), and only the position comes from the record.
    EXPECT_EQ(room.geometry(), QRect(7, 3, 40, 30));
    EXPECT_EQ(room.SkinRoot(), &root);
    EXPECT_EQ(child.SkinRoot(), &root);
    const CKXDib* bitmap = nullptr;
    EXPECT_EQ(CTMessageTarget::SendGetBitmap(&room, &bitmap), CTMessageTarget::kDone);
    EXPECT_EQ(bitmap, room.Composed());
    EXPECT_EQ(CTMessageTarget::SendIsRoot(&root), WM_T_ISROOT);
    EXPECT_NE(CTMessageTarget::SendIsRoot(&room), WM_T_ISROOT);

    // Without its background the window keeps the record's size and hands
    // up no bitmap.
    CTBackWnd bare;
    ASSERT_EQ(bare.Create(&file, "Bare", CTWnd::kVisible, &room), CTWnd::kOk);
    EXPECT_EQ(bare.size(), QSize(12, 9));
    // The pointer is set to something non-null first, so the following check shows that GetBitmap
    // really clears it.
    bitmap = &*room.Composed();
    EXPECT_EQ(bare.GetBitmap(&bitmap), CTMessageTarget::kDone);
    EXPECT_EQ(bitmap, nullptr);
    // Bare lies over (0, 0) with no picture, so after recomposing, the room's background must
    // still show there.
    room.Redraw();
    EXPECT_EQ(Composed(0, 0), kBackground);
}

TEST_F(Composition, CreateRefusesBadArgumentsAndMissingRecords)
{
    struct Case {
        const char* what;
        CXRFile* file;
        std::string name;
        QWidget* parent;
        int expected;
    };
    const Case cases[] = {
        { "no container", nullptr, "Child", &room, CTWnd::kBadArgument },
        { "no name", &file, "", &room, CTWnd::kBadArgument },
        { "no parent", &file, "Child", nullptr, CTWnd::kBadArgument },
        { "missing record", &file, "Nobody", &room, CTWnd::kMissing },
        { "names are case-sensitive", &file, "child", &room, CTWnd::kMissing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTStatic label;
        // Each failing Create must leave the label uncreated with width 0, and the same object
        // must still accept a valid Create afterwards.
        EXPECT_EQ(label.Create(c.file, c.name, CTWnd::kVisible, c.parent), c.expected);
        EXPECT_FALSE(label.IsCreated());
        EXPECT_EQ(label.GetWidth(), 0);
        // The object stays usable for a later Create.
        EXPECT_EQ(label.Create(&file, "Child", 0, &room), CTWnd::kOk);
    }
    // A window that is already created refuses a second Create.
    EXPECT_EQ(child.Create(&file, "Child", 0, &room), CTWnd::kRefused);
}

TEST_F(Composition, ChildPartlyOutsideTheRectangleGivesOnlyTheIntersection)
{
    // With false as the last argument, the picture is only set; nothing reaches the composed
    // bitmap until Redraw.
    child.SetImage(GradientDib(10, 10), false, false);
    room.Redraw();
    // The child sits at (5, 5) in the room, so room pixel (8, 9) is child pixel (3, 4), and (4, 4)
    // lies just outside the child.
    EXPECT_EQ(Composed(5 + 3, 5 + 4), Gradient(3, 4));
    EXPECT_EQ(Composed(4, 4), kBackground);

    // A new picture, recomposed only within (8, 8)-(12, 12).
    child.SetImage(SolidDib(10, 10, 0xFFFF0000), false, false);
    const QRect part(8, 8, 4, 4);
    // Only the room area from x 8 to 11 and y 8 to 11 is recomposed; the pixels checked next lie
    // one step outside it and must keep the old gradient.
    room.Redraw(&part);
    EXPECT_EQ(Composed(8, 8), 0xFFFF0000u);
    EXPECT_EQ(Composed(11, 11), 0xFFFF0000u);
    // Room x 12 is child x 7, and room y 8 is child y 3.
    EXPECT_EQ(Composed(12, 8), Gradient(7, 3));  // right of the rectangle
    EXPECT_EQ(Composed(7, 9), Gradient(2, 4));   // left of it
    EXPECT_EQ(Composed(9, 12), Gradient(4, 7));  // below it
    // The rectangle went up in the root's coordinates.
    ASSERT_FALSE(root.redraws.empty());
    // The room sits at (7, 3) in the root, so (8, 8, 4, 4) goes up as (15, 11, 4, 4).
    EXPECT_EQ(root.redraws.back(), part.translated(7, 3));
}

TEST_F(Composition, HiddenChildContributesNothingUntilShownAndRecomposed)
{
    child.SetImage(SolidDib(10, 10, 0xFF00FF00), false, true);
    // With the child hidden, the following full Redraw leaves the child's place as background.
    child.hide();
    room.Redraw();
    EXPECT_EQ(Composed(6, 6), kBackground);

    child.show();
    // Showing the child alone does not recompose anything; only the Redraw of its geometry that
    // follows brings its green in.
    EXPECT_EQ(Composed(6, 6), kBackground);  // nothing recomposed yet
    const QRect place = child.geometry();
    room.Redraw(&place);
    EXPECT_EQ(Composed(6, 6), 0xFF00FF00u);

    // Hidden again, it leaves no picture behind: its place is composed anew.
    child.hide();
    // Hiding, unlike showing, recomposes at once, with no Redraw call.
    EXPECT_EQ(Composed(6, 6), kBackground);
}

TEST_F(Composition, BlendModeOffCoversEvenTransparentPixels)
{
    // With blending, a fully transparent pixel leaves the background untouched. Without blending,
    // the next image's pixel is copied even though its alpha is 0.
    child.SetImage(SolidDib(10, 10, 0x00FF0000, true), false, true);
    EXPECT_EQ(Composed(6, 6), kBackground);
    child.SetImage(SolidDib(10, 10, 0x00FF0000, false), false, true);
    EXPECT_EQ(Composed(6, 6), 0x00FF0000u);
    // Half transparent over the background, blended.
    child.SetImage(SolidDib(10, 10, 0x80FFFFFF, true), false, true);
    const uint32_t mixed = Composed(6, 6);
    // The background's blue is 0x60 and white's is 0xFF, so a half-alpha blend lands near 0xAF;
    // the bounds only require something strictly between the two.
    EXPECT_GT(mixed & 0xff, 0x60u);
    EXPECT_LT(mixed & 0xff, 0xc0u);
}

TEST_F(Composition, RedrawWithoutRectanglePaintsExactlyTheClientArea)
{
    child.SetImage(SolidDib(10, 10, 0xFF0000FF), false, false);
    root.redraws.clear();
    // Without a rectangle, exactly one rectangle goes up: the room's whole client area in root
    // coordinates.
    EXPECT_EQ(room.Redraw(), CTMessageTarget::kDone);
    ASSERT_EQ(root.redraws.size(), 1u);
    EXPECT_EQ(root.redraws[0], QRect(7, 3, 40, 30));

    const QImage screen = root.grab().toImage();
    EXPECT_EQ(screen.pixel(7, 3), kBackground | 0xff000000u);
    // Child pixels 0 and 9 map to root 7 + 5 and 7 + 14; root 7 + 15 is the first pixel past the
    // child. Root (46, 32) is the room's last pixel (7 + 39, 3 + 29).
    EXPECT_EQ(screen.pixel(7 + 5, 3 + 5), 0xFF0000FFu);
    EXPECT_EQ(screen.pixel(7 + 14, 3 + 14), 0xFF0000FFu);
    EXPECT_EQ(screen.pixel(7 + 15, 3 + 15), kBackground);
    EXPECT_EQ(screen.pixel(46, 32), kBackground);
}

TEST_F(Composition, WindowsThatDrawThemselvesBecomeOverlaysOnce)
{
    QLineEdit edit(&room);
    edit.setGeometry(20, 2, 15, 8);
    edit.show();
    // Two Redraws must still register the line edit only once as an overlay.
    room.Redraw();
    room.Redraw();
    ASSERT_EQ(root.Overlays().size(), 1u);
    EXPECT_EQ(root.Overlays()[0], &edit);
    const QRegion paintable = root.PaintableRegion(QRect(0, 0, 60, 40));
    // The edit starts at room (20, 2), which is root (27, 5), so that point is excluded while the
    // point one pixel to its left stays paintable.
    EXPECT_FALSE(paintable.contains(QPoint(7 + 20, 3 + 2)));
    EXPECT_TRUE(paintable.contains(QPoint(7 + 19, 3 + 2)));
}

TEST_F(Composition, SkinRectAndStampedDecorations)
{
    QRect rect(1, 2, 3, 4);
    // On a missing record, GetSkinRect returns false and leaves the rectangle as it was.
    EXPECT_FALSE(CTWnd::GetSkinRect(&file, "Nobody", rect));
    EXPECT_EQ(rect, QRect(1, 2, 3, 4));
    ASSERT_TRUE(CTWnd::GetSkinRect(&file, "Child", rect));
    EXPECT_EQ(rect, QRect(5, 5, 10, 10));

    // The background itself changes: a stamp survives every recomposition.
    EXPECT_FALSE(room.StampBitmap("Nobody", "Stamp"));
    EXPECT_FALSE(room.StampBitmap("Child", "NoSuchPicture"));
    // The child is hidden so that its own picture cannot hide the stamp. The 4 x 4 stamp lands at
    // the child's record position (5, 5) and covers 5 to 8 on each axis.
    child.hide();
    EXPECT_TRUE(room.StampBitmap("Child", "Stamp"));
    room.Redraw();
    EXPECT_EQ(Composed(5, 5), 0xFFFF0000u);
    EXPECT_EQ(Composed(8, 8), 0xFFFF0000u);
    EXPECT_EQ(Composed(9, 9), kBackground);
    EXPECT_EQ(Composed(4, 4), kBackground);
}

TEST_F(Composition, CentringAndMovingRecomposeTheOldAndNewPlaces)
{
    child.SetImage(SolidDib(10, 10, 0xFF0000FF), false, true);
    child.CenterHorizontally(nullptr, true);
    // Centred within the 40-wide room: (40 - 10) / 2 = 15, with y unchanged at 5. The old place
    // (6, 6) returns to background.
    EXPECT_EQ(child.pos(), QPoint(15, 5));
    EXPECT_EQ(Composed(6, 6), kBackground);
    EXPECT_EQ(Composed(16, 6), 0xFF0000FFu);
    child.CenterVertically(nullptr, true);
    // Vertically, (30 - 10) / 2 = 10.
    EXPECT_EQ(child.pos(), QPoint(15, 10));
    child.MoveBy(-15, -10, true);
    EXPECT_EQ(child.pos(), QPoint(0, 0));
    EXPECT_EQ(Composed(0, 0), 0xFF0000FFu);
    // The place left by the move, which covered x 15 to 24 and y 10 to 19, is recomposed as
    // background.
    EXPECT_EQ(Composed(16, 16), kBackground);
}

TEST(KXDC, FillsTheSelectedBitmap)
{
    CKXDC dc;
    // With no bitmap selected, the fill fails.
    EXPECT_FALSE(dc.FillSelectedBitmap(1));
    CKXDib dib(3, 2, 32);
    // SelectBitmap returns the bitmap that was selected before, which is none the first time.
    EXPECT_EQ(dc.SelectBitmap(&dib), nullptr);
    ASSERT_TRUE(dc.FillSelectedBitmap(0x12345678));
    EXPECT_EQ(Pixel(dib, 2, 1), 0x12345678u);
    CKXDib rgb(3, 2, 24);
    dc.SelectBitmap(&rgb);
    // A 24-bit bitmap is refused; only the 32-bit one was filled.
    EXPECT_FALSE(dc.FillSelectedBitmap(0));
}

namespace {

// Frame pieces: corners 3 x 2, top and bottom edges 4 x 2, side edges 3 x 5.
// Each pixel says which piece it is (red = 20 * n) and where in the piece it
// lies (green = x, blue = y).
uint32_t PiecePixel(int n, int x, int y)
{
    // For example, piece 2 at (3, 1) gives 0xFF280301.
    return 0xFF000000u | uint32_t(20 * n) << 16 | uint32_t(x) << 8 | uint32_t(y);
}

class BevelFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sizes for pieces 1 to 8, as the tests place them: top-left corner, top edge, top-right,
        // left edge, right edge, bottom-left, bottom edge and bottom-right.
        const int sizes[8][2] = { { 3, 2 }, { 4, 2 }, { 3, 2 }, { 3, 5 }, { 3, 5 }, { 3, 2 }, { 4, 2 }, { 3, 2 } };
        std::string manifest;
        for (int n = 1; n <= 8; ++n) {
            const std::string png = "frame" + std::to_string(n) + ".png";
            WritePng(png, sizes[n - 1][0], sizes[n - 1][1], [n](int x, int y) { return PiecePixel(n, x, y); });
            manifest += "dib frame_" + std::to_string(n) + " stored file=" + png + "\n";
        }
        ASSERT_TRUE(Compile("bevel", manifest, file));
    }
    CXRFile file;
};

} // namespace

TEST_F(BevelFrame, EdgesOfWholeTilesAndOfPartialTiles)
{
    struct Case {
        const char* what;
        CRect rect;
    };
    // The rectangles are left, top, right and bottom. An 8 x 10 rectangle holds two whole 4-wide
    // top tiles and two whole 5-tall side tiles; 9 x 11 adds one partial column and one partial
    // row.
    const Case cases[] = {
        { "exact multiples of the tiles", { 10, 10, 18, 20 } },
        { "one pixel more each way", { 10, 10, 19, 21 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBevelRect frame(&file, "frame_");
        CKXDib target(30, 30, 32);
        ASSERT_TRUE(frame.DrawFrame(c.rect, &target));
        const CRect& r = c.rect;
        EXPECT_EQ(Pixel(target, r.left - 3, r.top - 2), PiecePixel(1, 0, 0));
        EXPECT_EQ(Pixel(target, r.left, r.top - 2), PiecePixel(2, 0, 0));
        // Left + 7 is the last column of the second top tile in both cases, so it reads piece 2's
        // column 3.
        EXPECT_EQ(Pixel(target, r.left + 7, r.top - 1), PiecePixel(2, 3, 1));
        EXPECT_EQ(Pixel(target, r.right, r.top - 2), PiecePixel(3, 0, 0));
        EXPECT_EQ(Pixel(target, r.left - 3, r.top + 5), PiecePixel(4, 0, 0));
        EXPECT_EQ(Pixel(target, r.right + 2, r.top + 9), PiecePixel(5, 2, 4));
        EXPECT_EQ(Pixel(target, r.left - 3, r.bottom), PiecePixel(6, 0, 0));
        EXPECT_EQ(Pixel(target, r.left + 4, r.bottom + 1), PiecePixel(7, 0, 1));
        EXPECT_EQ(Pixel(target, r.right + 2, r.bottom + 1), PiecePixel(8, 2, 1));
        // Inside the rectangle nothing is drawn.
        EXPECT_EQ(Pixel(target, r.left, r.top), 0u);
        // At width 9, right - 1 = left + 8 is column 0 of a partial tile. At height 11, bottom - 1
        // = top + 10 is row 0 of a partial side tile.
        if (r.Width() % 4) {
            // The partial tile is the left part of the piece.
            EXPECT_EQ(Pixel(target, r.right - 1, r.top - 2), PiecePixel(2, 0, 0));
            EXPECT_EQ(Pixel(target, r.left - 1, r.bottom - 1), PiecePixel(4, 2, 0));
        } else {
            // At exact multiples, those places are the last column (3) and last row (4) of whole
            // tiles.
            EXPECT_EQ(Pixel(target, r.right - 1, r.top - 2), PiecePixel(2, 3, 0));
            EXPECT_EQ(Pixel(target, r.left - 1, r.bottom - 1), PiecePixel(4, 2, 4));
        }
    }
}

TEST_F(BevelFrame, TargetOnePixelTooSmallGetsNothing)
{
    CBevelRect frame(&file, "frame_");
    // A null target draws nothing and returns false.
    EXPECT_FALSE(frame.DrawFrame({ 3, 2, 11, 12 }, nullptr));
    // Needs 8 + 3 + 3 = 14 by 10 + 2 + 2 = 14.
    CKXDib narrow(13, 14, 32), low(14, 13, 32), enough(14, 14, 32);
    EXPECT_FALSE(frame.DrawFrame({ 3, 2, 11, 12 }, &narrow));
    EXPECT_FALSE(frame.DrawFrame({ 3, 2, 11, 12 }, &low));
    // A refused draw leaves the target untouched, still all zero.
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(Pixel(narrow, x, y), 0u);
    }
    EXPECT_TRUE(frame.DrawFrame({ 3, 2, 11, 12 }, &enough));
    // The frame starts at (3 - 3, 2 - 2) = (0, 0), and the bottom-right corner's last pixel (2, 1)
    // lands at (13, 13).
    EXPECT_EQ(Pixel(enough, 0, 0), PiecePixel(1, 0, 0));
    EXPECT_EQ(Pixel(enough, 13, 13), PiecePixel(8, 2, 1));
}
