// SPDX-License-Identifier: GPL-3.0-or-later
// The crop tracker's clamping, and the help overlay and about box.

#include <gtest/gtest.h>

#include "image/CKXDib.h"
#include "skin/CHelpLayout.h"
#include "skin/CSkinScale.h"
#include "skin/CSelectTracker.h"
#include "skin/CTAbout.h"
#include "skin/CTHelpDialog.h"
#include "skin/CTRootWnd.h"
#include "skin/CTStatic.h"
#include "skin/CTWnd.h"
#include "tests/skin/DialogTestSkin.h"

using namespace skintest;

// Rooms as the help overlay knows them: by their class names.
class CServiceRoom : public CTBackWnd {
    Q_OBJECT
};
class CUnknownRoom : public CTBackWnd {
    Q_OBJECT
};

TEST(Tracker, StaysInsideTheBoundsAtItsMinimumAndRatio)
{
    const QRect bounds(0, 0, 200, 100);
    const QRect start(50, 25, 100, 50);
    using T = CSelectTracker;
    const struct {
        int handle;
        QPoint delta;
        double ratio;
        QSize min;
        QRect expected; // null: only the invariants are checked
    } cases[] = {
        { T::kMove, { 500, 500 }, 0, { 8, 8 }, QRect(100, 50, 100, 50) },
        { T::kMove, { -500, -3 }, 0, { 8, 8 }, QRect(0, 22, 100, 50) },
        { T::kRight, { 500, 0 }, 0, { 8, 8 }, QRect(50, 25, 150, 50) },
        { T::kLeft, { 200, 0 }, 0, { 8, 8 }, QRect(142, 25, 8, 50) },
        { T::kTopLeft, { -100, -100 }, 0, { 8, 8 }, QRect(0, 0, 150, 75) },
        { T::kRight, { 50, 0 }, 2.0, { 8, 8 }, QRect(50, 25, 150, 75) },
        { T::kBottomRight, { 500, 500 }, 2.0, { 8, 8 }, QRect(50, 25, 150, 75) },
        { T::kBottom, { 0, 500 }, 1.0, { 8, 8 }, QRect(50, 25, 75, 75) },
        { T::kBottomRight, { 500, 500 }, -2.0, { 8, 8 }, QRect(50, 25, 150, 75) }, // sign ignored
        { T::kTopLeft, { -500, -500 }, -0.5, { 8, 8 }, {} },
        { T::kLeft, { 300, 0 }, 0, { 400, 300 }, {} },      // minimum larger than the bounds
        { T::kBottomRight, { 10, 10 }, 1.5, { 500, 500 }, {} },
        { T::kTopRight, { 90, -90 }, 100.0, { 8, 8 }, {} },
        { T::kBottom, { 0, 90 }, 0.01, { 8, 8 }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " ratio " << c.ratio << " min "
                                        << c.min.width());
        const QRect r = T::Adjust(start, c.handle, c.delta, bounds, c.ratio, c.min);
        EXPECT_TRUE(bounds.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_FALSE(r.isEmpty());
        if (!c.expected.isNull()) {
            EXPECT_EQ(r, c.expected) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
        if (std::abs(c.ratio) >= 0.009 && c.handle != T::kMove && r.width() > 2 && r.height() > 2) {
            EXPECT_NEAR(double(r.width()) / r.height(), std::abs(c.ratio), std::abs(c.ratio) * 0.1 + 1.0 / r.height());
        }
    }
    CSelectTracker tracker;
    tracker.SetRect(start);
    tracker.SetBounds(bounds);
    EXPECT_EQ(tracker.HitTest(QPoint(50, 25)), T::kTopLeft);
    EXPECT_EQ(tracker.HitTest(QPoint(100, 74)), T::kBottom);
    EXPECT_EQ(tracker.HitTest(QPoint(80, 40)), T::kMove);
    EXPECT_EQ(tracker.HitTest(QPoint(5, 5)), T::kNone);
    tracker.Begin(T::kMove, QPoint(80, 40));
    tracker.DragTo(QPoint(0, 0));
    EXPECT_EQ(tracker.Rect(), QRect(0, 0, 100, 50));
}

namespace {

class Help : public DialogSkinTest {
protected:
    void SetUp() override
    {
        WriteSolidPng("help_room.png", 160, 120, 0xFF808080);
        ASSERT_TRUE(Compile("help_room", "dib HelpRoomBg stored file=help_room.png\n"
                                         "wnd HelpRoom stored rect=0,0,1,1 images=HelpRoomBg\n",
                            roomFile));
        root.resize(160, 120);
        root.show();
    }
    template <class Room>
    void MakeRoom(Room& room)
    {
        ASSERT_EQ(room.Create(&roomFile, "HelpRoom", CTWnd::kVisible, &root), CTWnd::kOk);
        root.SetContent(&room);
        room.Redraw();
    }

    CXRFile roomFile;
    CTRootWnd root;
};

} // namespace

TEST_F(Help, ServiceRoomGetsThreeMarkersOverItsDarkenedPicture)
{
    CServiceRoom room;
    MakeRoom(room);
    EXPECT_EQ(CTHelpDialog::RoomCode(&room), "SR");
    // No "HelpDialog" picture in this skin: reported, and the overlay works.
    CTHelpDialog help(&room, file);
    EXPECT_EQ(help.Status(), CTDialog::kMissing);
    EXPECT_EQ(help.MarkerCount(), 3);
    ASSERT_NE(help.Background(), nullptr);
    EXPECT_EQ(help.size(), room.size());
    const uint32_t dark = Pixel(*help.Background(), 150, 110);
    EXPECT_LT(dark & 0xff, 0x80u);
    EXPECT_GT(dark & 0xff, 0x40u);
    EXPECT_EQ(Pixel(*help.Background(), 15, 15), 0xFF4CC2A8u); // marker 1
    help.open();
    ASSERT_EQ(help.Labels().size(), 3u);
    EXPECT_EQ(help.Labels()[1]->Text(), "Quality");
    Key(help.Labels()[0].get(), Qt::Key_F);
    EXPECT_EQ(help.result(), 1);
    EXPECT_FALSE(help.isVisible());
}

// At the screen's ratio (run again at 2x and 1.25x) the overlay's picture
// holds the screen's pixels: the room's size times the ratio, markers
// covering their device rectangles, the room darkened beside them.
TEST_F(Help, DrawnAtTheScreensPixels)
{
    CServiceRoom room;
    MakeRoom(room);
    const double ratio = CTWnd::DeviceRatioOf(&room);
    CTHelpDialog help(&room, file);
    ASSERT_NE(help.Background(), nullptr);
    const CKXDib& picture = *help.Background();
    EXPECT_EQ(picture.GetScale(), ratio);
    EXPECT_EQ(QSize(picture.GetWidth(), picture.GetHeight()), CSkinScale::ToDevice(room.size(), ratio));
    EXPECT_EQ(help.size(), room.size());
    const QRect marker = CSkinScale::ToDevice(QRect(10, 10, 20, 20), ratio);
    // Inside the marker, away from its smoothed edge.
    for (const QPoint p : { marker.topLeft() + QPoint(2, 2), marker.center(), marker.bottomRight() - QPoint(2, 2) })
        EXPECT_EQ(Pixel(picture, p.x(), p.y()), 0xFF4CC2A8u) << p.x() << "," << p.y();
    const uint32_t dark = Pixel(picture, picture.GetWidth() - 3, picture.GetHeight() - 3);
    EXPECT_LT(dark & 0xff, 0x80u);
    EXPECT_GT(dark & 0xff, 0x40u);
    help.open();
    ASSERT_NE(help.Composed(), nullptr);
    EXPECT_EQ(help.Composed()->GetScale(), ratio);
    help.done(1);
}

TEST_F(Help, UnknownOrHiddenRoomsAndAMissingContainer)
{
    CUnknownRoom room;
    MakeRoom(room);
    CTHelpDialog unknown(&room, file);
    EXPECT_EQ(unknown.MarkerCount(), 0);
    room.hide();
    EXPECT_EQ(unknown.exec(), 3);
    CTHelpDialog noRoom(nullptr, file);
    EXPECT_EQ(noRoom.exec(), 3);
    CTHelpDialog noFile(&room, nullptr);
    EXPECT_EQ(noFile.Status(), CTDialog::kBadArgument);
}

TEST_F(Help, AboutBoxClosesOnAClick)
{
    QWidget parent;
    parent.show();
    CTAbout about(&parent, file);
    ASSERT_EQ(about.LoadResult(), CTDialog::kOk);
    about.open();
    ASSERT_NE(about.Label(), nullptr);
    EXPECT_EQ(about.Label()->Text(), "About this program");
    EXPECT_FALSE(parent.isEnabled());
    Mouse(&about, QEvent::MouseButtonPress, QPoint(100, 100));
    EXPECT_EQ(about.result(), 1);
    EXPECT_TRUE(parent.isEnabled());
}

// Markers on their controls, texts beside them: on the side with room,
// clear of each other and of every marker, wrapped when no side is wide
// enough.
TEST(HelpLayout, MarkersOnTheControlsTextsBesideThemInsideTheRoom)
{
    const QRect room(0, 0, 400, 300);
    CHelpLayout layout(room, QSize(20, 20));
    const int middle = layout.AddTarget(QRect(150, 100, 40, 40));
    const int edge = layout.AddTarget(QRect(360, 100, 40, 40));   // at the right edge
    const int big = layout.AddTarget(QRect(10, 10, 300, 80));     // a large view
    const int tiny = layout.AddTarget(QRect(380, 290, 10, 10));   // smaller than its marker
    const int fixed = layout.AddTarget(QRect(5, 200, 20, 20), QRect(5, 200, 20, 20));
    for (int i : { middle, edge, big, tiny, fixed }) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(layout.Target(i).contains(layout.Marker(i).center()) || i == tiny);
        EXPECT_TRUE(room.contains(layout.Marker(i)));
    }
    EXPECT_EQ(layout.Marker(middle).topLeft(), QPoint(190 - 5 - 10, 100 + 5 - 10));  // near the corner
    EXPECT_EQ(layout.Marker(big).left(), 310 - 30 - 10);  // its middle a tenth in, not in the corner
    EXPECT_EQ(layout.Marker(fixed), QRect(5, 200, 20, 20));

    QRect a, b, c;
    ASSERT_TRUE(layout.Place(edge, QSize(100, 20), &b));
    EXPECT_EQ(b.right(), (layout.Target(edge) | layout.Marker(edge)).left() - CHelpLayout::kGap - 1);  // no room on the right: left
    ASSERT_TRUE(layout.Place(middle, QSize(100, 20), &a));
    // Its right side is taken by the first text: the left.
    EXPECT_EQ(a.right(), (layout.Target(middle) | layout.Marker(middle)).left() - CHelpLayout::kGap - 1);
    EXPECT_EQ(a.top(), b.top());
    // Wider than any side: refused, then wrapped to the room a side has.
    EXPECT_FALSE(layout.Place(big, QSize(390, 60), &c));
    const int wrap = layout.WrapWidth(big);
    EXPECT_GT(wrap, 60);
    EXPECT_LE(wrap, 400 - 2 * CHelpLayout::kMargin);
    ASSERT_TRUE(layout.Place(big, QSize(wrap, 40), &c));
    for (const QRect& r : { a, b, c }) {
        EXPECT_TRUE(room.adjusted(4, 4, -4, -4).contains(r));
        for (int i : { middle, edge, big, tiny, fixed })
            EXPECT_FALSE(layout.Marker(i).intersects(r)) << i;
    }
    // The last resort still keeps a text inside.
    EXPECT_TRUE(room.contains(layout.Force(tiny, QSize(80, 30))));
}

// What a help item points at: control ids, id ranges, names and records;
// only what is on screen; the first alternative that is.
TEST_F(Help, TargetsAreTheControlsOnScreen)
{
    CServiceRoom room;
    MakeRoom(room);
    std::vector<std::unique_ptr<CTStatic>> controls;
    const QRect places[] = { QRect(10, 50, 30, 20), QRect(60, 50, 30, 20), QRect(110, 50, 30, 20) };
    for (int i = 0; i < 3; ++i) {
        auto control = std::make_unique<CTStatic>();
        ASSERT_EQ(control->Create(file, "HlpDlgSR1Txt", CTWnd::kVisible, &room, 10 + i), CTWnd::kOk);
        control->setGeometry(places[i]);
        controls.push_back(std::move(control));
    }
    controls[2]->hide();
    controls[1]->setObjectName(QStringLiteral("Named"));
    CTHelpDialog help(&room, file);
    const struct {
        const char* targets;
        QRect expected;
    } cases[] = {
        { "10", places[0] },
        { "10, 11", places[0] | places[1] },
        { "10-12", places[0] | places[1] },  // the hidden one is left out
        { "12", QRect() },
        { "12|11", places[1] },
        { "Named", places[1] },
        { "HlpDlgSR2Pos", QRect(40, 10, 20, 20) },  // a position record
        { "Nothing|99", QRect() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targets);
        EXPECT_EQ(help.TargetRect(c.targets), c.expected);
    }
}

#include "HelpTest.moc"
