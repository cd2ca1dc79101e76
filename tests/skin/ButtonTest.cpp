// SPDX-License-Identifier: GPL-3.0-or-later
// Buttons: picture states and sets, clicks, radio groups, toggles, the
// two-axis drag control; labels and their notifications.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QCoreApplication>

#include "skin/CTButton.h"
#include "skin/CTRootWnd.h"
#include "skin/CTStatic.h"
#include "skin/CTToggleButton.h"
#include "skin/CTXYSlider.h"
#include "tests/skin/SkinTestUtil.h"

using namespace skintest;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr uint32_t kBrown = 0xFFC86432;  // red 200, green 100, blue 50: grey 116

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::pair<const char*, uint32_t> pictures[] = {
            { "B0", kRed }, { "B1", kGreen }, { "B2", kBlue }, { "B3", kYellow }, { "B4", kBrown },
        };
        std::string manifest = "dib RoomBg stored file=controls_bg.png\n";
        WriteSolidPng("controls_bg.png", 120, 80, 0xFF101010);
        for (const auto& [name, colour] : pictures) {
            WriteSolidPng(std::string(name) + ".png", 8, 6, colour);
            manifest += std::string("dib ") + name + " stored file=" + name + ".png\n";
        }
        manifest +=
            "wnd Room   stored rect=0,0,1,1 images=RoomBg\n"
            "wnd Four   stored rect=2,2,1,1 text=Go images=B0,B1,B2,B3 sounds=WAV_CLICK\n"
            "wnd Four2  stored rect=20,2,1,1 images=B0,B1,B2,B3\n"
            "wnd Four3  stored rect=40,2,1,1 images=B0,B1,B2,B3\n"
            "wnd Five   stored rect=2,30,1,1 images=B0,B1,B2,B3,B4\n"
            "wnd Eight  stored rect=2,50,1,1 images=B0,B1,B2,B3,B4,B1,B2,B3\n"
            "wnd XY     stored rect=60,30,1,1 images=B0,B1,B2,B3 sounds=WAV_DRAG\n"
            "wnd Text   stored rect=60,2,50,20 text=Hello images=Font\n"
            "wnd Empty  stored rect=60,50,12,7\n"
            "font Font  stored face=\"DejaVu Sans\" height=-12 color=0xFF102030 back=0\n";
        ASSERT_TRUE(Compile("controls", manifest, file));
        root.resize(120, 80);
        root.show();
        ASSERT_EQ(room.Create(&file, "Room", CTWnd::kVisible, &root), CTWnd::kOk);
        root.SetContent(&room);
    }

    static uint32_t Shown(CTButton& button)
    {
        const CKXDib* picture = nullptr;
        button.GetBitmap(&picture);
        return picture ? Pixel(*picture, 0, 0) : 0;
    }
    uint32_t Composed(QPoint p) { return Pixel(*room.Composed(), p.x(), p.y()); }

    CXRFile file;
    CTRootWnd root;
    RecordingRoom room;
    RecordingPlayer sounds;
};

} // namespace

TEST_F(Controls, FivePicturesMakeTwoSetsAndTheSecondGreysItsNormalPicture)
{
    CTButton button;
    ASSERT_EQ(button.Create(&file, "Five", CTWnd::kVisible, &room, 7), CTButton::kOk);
    EXPECT_EQ(button.SetCount(), 2);
    EXPECT_EQ(button.size(), QSize(8, 6));
    EXPECT_EQ(Shown(button), kRed);
    button.setEnabled(false);
    EXPECT_EQ(Shown(button), kYellow);  // set 0 has its own disabled picture
    button.setEnabled(true);
    EXPECT_EQ(Shown(button), kRed);
    EXPECT_EQ(Composed(button.pos()), kRed);

    EXPECT_FALSE(button.SelectSet(2, true));
    ASSERT_TRUE(button.SelectSet(1, true));
    EXPECT_EQ(Shown(button), kBrown);
    EXPECT_EQ(Composed(button.pos()), kBrown);
    EXPECT_EQ(button.ControlId(), 7);  // the id follows the set only when asked

    // Set 1 has no pressed or hover picture: the state changes, the picture stays.
    button.SetState(5);
    EXPECT_EQ(button.GetState(), 5);
    EXPECT_EQ(Shown(button), kBrown);
    button.setEnabled(false);
    EXPECT_EQ(Shown(button), 0xFF747474u);
    EXPECT_EQ(Composed(button.pos()), 0xFF747474u);
    button.setEnabled(true);
    EXPECT_EQ(Shown(button), kBrown);
}

// Turned off and on again (as a room does while a project opens), a button
// shows the picture it had without reading it again; a new scale, or the
// event loop's next turn, reads anew.
TEST_F(Controls, AStateLeftAndTakenAgainShowsThePictureReadBefore)
{
    CTButton button;
    ASSERT_EQ(button.Create(&file, "Five", CTWnd::kVisible, &room, 7), CTButton::kOk);
    const auto picture = [&button] {
        const CKXDib* shown = nullptr;
        button.GetBitmap(&shown);
        return shown;
    };
    const CKXDib* normal = picture();
    button.setEnabled(false);
    const CKXDib* disabled = picture();
    EXPECT_EQ(Shown(button), kYellow);
    button.setEnabled(true);
    EXPECT_EQ(picture(), normal);
    EXPECT_EQ(Shown(button), kRed);
    button.setEnabled(false);
    EXPECT_EQ(picture(), disabled);
    EXPECT_EQ(Shown(button), kYellow);
    // Another state in between: the one before it is read again.
    button.setEnabled(true);
    EXPECT_EQ(picture(), normal);
    button.SetState(2);
    EXPECT_EQ(Shown(button), kBlue);
    button.SetState(3);
    EXPECT_EQ(Shown(button), kYellow);
    button.SetState(0);
    EXPECT_EQ(Shown(button), kRed);

    // Only until the event loop's next turn: an idle button holds one
    // picture. Seen by giving the container other pictures underneath: a
    // kept picture still shows the old colour, one read anew the new one.
    constexpr uint32_t kCyan = 0xFF00FFFF;
    std::string recoloured = "dib RoomBg stored file=controls_bg.png\n";
    WriteSolidPng("recoloured_B0.png", 8, 6, kCyan);
    recoloured += "dib B0 stored file=recoloured_B0.png\n";
    for (const char* name : { "B1", "B2", "B3", "B4" })
        recoloured += std::string("dib ") + name + " stored file=" + name + ".png\n";
    recoloured += "wnd Five   stored rect=2,30,1,1 images=B0,B1,B2,B3,B4\n";
    file.Close();
    ASSERT_TRUE(Compile("controls_recoloured", recoloured, file));
    button.setEnabled(false);
    button.setEnabled(true);
    EXPECT_EQ(Shown(button), kRed) << "the picture left a moment ago is shown again";
    button.setEnabled(false);
    QCoreApplication::processEvents();
    button.setEnabled(true);
    EXPECT_EQ(Shown(button), kCyan) << "the picture left before the event loop turned is still held";

    // The disabled picture at 1x is the one kept when the scale changes.
    button.setEnabled(false);
    button.setEnabled(true);
    button.Rescale(2.0);
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->GetScale(), 2.0);
    button.setEnabled(false);
    EXPECT_EQ(picture()->GetScale(), 2.0) << "not the picture read at the old scale";
    EXPECT_EQ(Shown(button), kYellow);
}

// A button hidden by the program (a page's control when another page
// shows) leaves its place to the parent's background at once.
TEST_F(Controls, HiddenButtonLeavesNoPictureBehind)
{
    CTButton button;
    ASSERT_EQ(button.Create(&file, "Five", CTWnd::kVisible, &room, 7), CTButton::kOk);
    const QRect place = button.geometry();
    room.Redraw(&place);
    ASSERT_EQ(Composed(button.pos()), kRed);
    button.hide();
    EXPECT_EQ(Composed(button.pos()), Pixel(*room.Background(), button.x(), button.y()));
    button.show();
    room.Redraw(&place);
    EXPECT_EQ(Composed(button.pos()), kRed);
}

TEST_F(Controls, ClickPressesThenTellsTheParentAndPlaysTheSound)
{
    CTButton button;
    ASSERT_EQ(button.Create(&file, "Four", CTWnd::kVisible, &room, 40), CTButton::kOk);
    Mouse(&button, QEvent::MouseButtonPress, QPoint(2, 2));
    EXPECT_EQ(Shown(button), kGreen);
    EXPECT_EQ(Composed(button.pos()), kGreen);
    EXPECT_TRUE(room.commands.empty());
    Mouse(&button, QEvent::MouseButtonRelease, QPoint(2, 2));
    ASSERT_EQ(room.commands.size(), 1u);
    EXPECT_EQ(room.commands[0].id, 40);
    EXPECT_EQ(room.commands[0].code, CTMessageTarget::kClicked);
    EXPECT_EQ(room.commands[0].control, &button);
    EXPECT_EQ(sounds.log, "play WAV_CLICK;");
    EXPECT_EQ(Shown(button), kBlue);  // the cursor is still over it
    EXPECT_TRUE(button.IsHoverTimerRunning());

    // Released outside: no click, and the pressed picture goes.
    Mouse(&button, QEvent::MouseButtonPress, QPoint(2, 2));
    Mouse(&button, QEvent::MouseButtonRelease, QPoint(30, 2));
    EXPECT_EQ(room.commands.size(), 1u);
    EXPECT_EQ(Shown(button), kRed);
    EXPECT_FALSE(button.IsHoverTimerRunning());

    // Moving over it with no button down shows the hover picture.
    Mouse(&button, QEvent::MouseMove, QPoint(3, 3), Qt::NoButton);
    EXPECT_EQ(Shown(button), kBlue);
    EXPECT_EQ(Composed(button.pos()), kBlue);
}

TEST_F(Controls, RadioGroupOfThreeHoldsTheLastClicked)
{
    CTButton a, b, c;
    ASSERT_EQ(a.Create(&file, "Four", CTWnd::kVisible, &room, 1), CTButton::kOk);
    ASSERT_EQ(b.Create(&file, "Four2", CTWnd::kVisible, &room, 2), CTButton::kOk);
    ASSERT_EQ(c.Create(&file, "Four3", CTWnd::kVisible, &room, 3), CTButton::kOk);
    a.AddToGroup(&b, true);
    a.AddToGroup(&c, true);
    b.AddToGroup(&c, true);
    b.AddToGroup(&c, true);  // once only
    EXPECT_EQ(b.Group().size(), 2u);
    room.Redraw();

    a.Lock(1, true);
    Click(&b);
    int state = -1;
    EXPECT_TRUE(b.IsHeld(&state));
    EXPECT_EQ(state, CTButton::kPressed);
    EXPECT_EQ(Shown(b), kGreen);
    for (CTButton* other : { &a, &c }) {
        EXPECT_FALSE(other->IsHeld(&state));
        EXPECT_EQ(state, CTButton::kNormal);
        EXPECT_EQ(Composed(other->pos()), kRed);
    }
    Click(&b);
    EXPECT_TRUE(b.IsHeld(&state));
    EXPECT_EQ(Composed(b.pos()), kGreen);
    EXPECT_EQ(room.commands.size(), 2u);

    // A held button still shows its disabled look, and comes back held.
    b.setEnabled(false);
    EXPECT_EQ(Shown(b), kYellow);
    b.setEnabled(true);
    EXPECT_EQ(Shown(b), kGreen);
    b.Unlock(true);
    EXPECT_EQ(Shown(b), kRed);
    EXPECT_FALSE(a.Lock(4, false));  // beyond the set
}

TEST_F(Controls, ToggleAlternatesSetsAndItsIdFollows)
{
    CTToggleButton toggle;
    ASSERT_EQ(toggle.Create(&file, "Eight", CTWnd::kVisible, &room, 100, true), CTButton::kOk);
    const std::pair<int, uint32_t> expected[] = { { 101, kBrown }, { 100, kRed }, { 101, kBrown } };
    for (const auto& [id, colour] : expected) {
        SCOPED_TRACE(id);
        Mouse(&toggle, QEvent::MouseButtonPress, QPoint(1, 1));
        Mouse(&toggle, QEvent::MouseButtonRelease, QPoint(30, 30));  // outside: no click
        EXPECT_EQ(toggle.ControlId(), id == 101 ? 100 : 101);
        Click(&toggle);
        EXPECT_EQ(toggle.ControlId(), id);
        EXPECT_EQ(room.commands.back().id, id);
        // The cursor stays over it: the hover picture of the new set.
        EXPECT_EQ(toggle.GetState(), toggle.GetSet() * 4 + CTButton::kHover);
        Mouse(&toggle, QEvent::MouseButtonRelease, QPoint(30, 30));
        toggle.SetState(toggle.Base());
        EXPECT_EQ(Shown(toggle), colour);
    }
}

TEST_F(Controls, TwoAxisDragWithAxisLocks)
{
    CTXYSlider xy;
    ASSERT_EQ(xy.Create(&file, "XY", CTWnd::kVisible, &room, 9), CTButton::kOk);
    ASSERT_EQ(xy.SetRangeXY(-100, 100, -50, 50), CTButton::kOk);
    EXPECT_EQ(xy.SetRangeXY(1, 0, 0, 1), CTButton::kBadArgument);
    EXPECT_EQ(xy.SetScale(-1, 1), CTButton::kBadArgument);
    EXPECT_EQ(xy.SetX(101), CTButton::kBadArgument);
    ASSERT_EQ(xy.SetScale(1, 2), CTButton::kOk);

    Mouse(&xy, QEvent::MouseButtonPress, QPoint(2, 2));
    ASSERT_TRUE(xy.IsDragging());
    EXPECT_EQ(sounds.log, "play WAV_DRAG loop;");
    struct Step {
        const char* what;
        Qt::KeyboardModifiers keys;
        int x, y;
    };
    // Every move is 10 right and 4 down of the press point.
    const Step steps[] = {
        { "free", Qt::NoModifier, 10, 2 },
        { "control holds x", Qt::ControlModifier, 10, 4 },
        { "shift holds y", Qt::ShiftModifier, 20, 4 },
        { "both hold both", Qt::ControlModifier | Qt::ShiftModifier, 20, 4 },
    };
    int changes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Mouse(&xy, QEvent::MouseMove, QPoint(12, 6), Qt::LeftButton, s.keys);
        EXPECT_EQ(xy.GetX(), s.x);
        EXPECT_EQ(xy.GetY(), s.y);
        EXPECT_EQ(room.xyChanges, ++changes);
        EXPECT_EQ(room.xyWParam, 5);
    }
    // Far away: clamped to the ranges.
    for (int i = 0; i < 30; ++i)
        Mouse(&xy, QEvent::MouseMove, QPoint(-40, 60));
    EXPECT_EQ(xy.GetX(), -100);
    EXPECT_EQ(xy.GetY(), 50);
    Mouse(&xy, QEvent::MouseButtonRelease, QPoint(-40, 60));
    EXPECT_FALSE(xy.IsDragging());
    EXPECT_EQ(sounds.log, "play WAV_DRAG loop;stop WAV_DRAG;");
    EXPECT_EQ(xy.SetRangeXY(0, 10, 0, 10), CTButton::kOk);
    EXPECT_EQ(xy.GetX(), 0);
    EXPECT_EQ(xy.GetY(), 10);
}

TEST_F(Controls, LabelPictures)
{
    CTStatic empty;
    ASSERT_EQ(empty.Create(&file, "Empty", CTWnd::kVisible, &room), CTWnd::kOk);
    const CKXDib* picture = nullptr;
    empty.GetBitmap(&picture);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 12);
    ASSERT_EQ(picture->GetHeight(), 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(Pixel(*picture, x, y), 0u);
    }

    CTStatic text;
    ASSERT_EQ(text.Create(&file, "Text", CTWnd::kVisible, &room), CTWnd::kOk);
    text.FitToText(true);
    // Pixels of a colour (give or take the rounding of smoothed edges) with
    // an alpha in [low, high].
    auto count = [&text](uint32_t rgb, unsigned low = 255, unsigned high = 255) {
        int n = 0;
        const CKXDib& p = *text.Picture();
        for (int y = 0; y < p.GetHeight(); ++y) {
            for (int x = 0; x < p.GetWidth(); ++x) {
                const uint32_t v = Pixel(p, x, y);
                bool same = v >> 24 >= low && v >> 24 <= high;
                for (int shift : { 0, 8, 16 })
                    same = same && std::abs(int(v >> shift & 0xff) - int(rgb >> shift & 0xff)) <= 2;
                n += same;
            }
        }
        return n;
    };
    const QSize one = text.size();
    EXPECT_GT(one.width(), 20);
    EXPECT_GT(one.height(), 8);
    EXPECT_GT(count(0x102030, 0xA0, 255), 10);  // the text's strokes
    EXPECT_GT(count(0x102030, 1, 0x9F), 10);    // its smoothed edges
    EXPECT_GT(count(0x000000, 1, 255), 5);     // its shadow
    EXPECT_FALSE(text.GetRegion().isEmpty());
    text.setEnabled(false);
    EXPECT_EQ(count(0x102030, 1, 255), 0);
    EXPECT_GT(count(0x081018, 0xA0, 255), 10);  // halved
    text.setEnabled(true);

    text.SetTextWrapped("Hello Hello", one.width() + 2, true);
    EXPECT_LE(text.width(), one.width() + 2);
    EXPECT_GT(text.height(), one.height() + 5);
    text.SetText("", true);
    EXPECT_EQ(count(0x102030, 1, 255), 0);

    // An image stretched into the client area keeps its proportions; the
    // rest stays transparent.
    text.resize(20, 10);
    text.SetText("", false);
    text.SetImage(SolidDib(4, 4, kBlue), true, false);
    ASSERT_EQ(text.Picture()->GetWidth(), 20);
    EXPECT_EQ(Pixel(*text.Picture(), 10, 5), kBlue);
    EXPECT_EQ(Pixel(*text.Picture(), 2, 5) >> 24, 0u);
    // A grey disc on the key colour (a masked photo), smoothed as it is
    // stretched: its edge is grey or clear, never tinted by the key.
    {
        auto disc = std::make_unique<CKXDib>(9, 9, 32);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                reinterpret_cast<uint32_t*>(disc->GetRow(y))[x]
                    = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 12 ? 0xFF808080u : 0xFFFF00FFu;
        text.resize(23, 23);
        text.SetImage(std::move(disc), true, false);
        int opaque = 0, clear = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 23; ++x) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                const uint32_t p = Pixel(*text.Picture(), x, y);
                if (p >> 24 == 0) {
                    ++clear;
                    continue;
                }
                ++opaque;
                for (int shift : { 0, 8, 16 })   // grey, give or take rounding
                    EXPECT_NEAR(int(p >> shift & 0xff), 0x80, 1) << std::hex << p;
            }
        EXPECT_GT(opaque, 150);
        EXPECT_GT(clear, 100);
    }
    text.SetImage(nullptr, false, true);
    EXPECT_EQ(text.Picture(), nullptr);
}

TEST_F(Controls, NotifyingLabelAndTheLabelAttachedToAButton)
{
    CTStatic label;
    ASSERT_EQ(label.Create(&file, "Text", CTWnd::kVisible | CTWnd::kNotify, &room, 55), CTWnd::kOk);
    Click(&label);
    Mouse(&label, QEvent::MouseButtonPress, QPoint(1, 1), Qt::RightButton);
    Mouse(&label, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::RightButton);
    Mouse(&label, QEvent::MouseButtonDblClick, QPoint(1, 1));
    ASSERT_EQ(room.commands.size(), 3u);
    EXPECT_EQ(room.commands[0].code, CTMessageTarget::kNotifyClick);
    EXPECT_EQ(room.commands[1].code, CTMessageTarget::kNotifyRightClick);
    EXPECT_EQ(room.commands[2].code, CTMessageTarget::kNotifyDoubleClick);
    EXPECT_EQ(room.commands[0].id, 55);
    room.commands.clear();

    CTButton button;
    ASSERT_EQ(button.Create(&file, "Four", CTWnd::kVisible, &room, 12), CTButton::kOk);
    CTStatic plain;
    EXPECT_FALSE(button.AttachLabel(&root));
    ASSERT_TRUE(button.AttachLabel(&label));
    EXPECT_EQ(label.Text(), "Go");
    EXPECT_EQ(label.y(), button.geometry().bottom() + 2);
    EXPECT_EQ(label.x() + label.width() / 2, button.x() + button.width() / 2);
    sounds.log.clear();
    Click(&label);
    ASSERT_EQ(room.commands.size(), 1u);
    EXPECT_EQ(room.commands[0].id, 12);
    EXPECT_EQ(room.commands[0].control, &button);
    EXPECT_EQ(sounds.log, "play WAV_CLICK;");
    button.setEnabled(false);
    EXPECT_FALSE(label.isEnabled());
}
