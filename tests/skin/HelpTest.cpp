// SPDX-License-Identifier: GPL-3.0-or-later
// The crop tracker's clamping, and the help overlay and about box.

#include <gtest/gtest.h>

#include "skin/CSelectTracker.h"
#include "skin/CTAbout.h"
#include "skin/CTHelpDialog.h"
#include "skin/CTRootWnd.h"
#include "skin/CTStatic.h"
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

#include "HelpTest.moc"
