// SPDX-License-Identifier: GPL-3.0-or-later
// The rooms from the keyboard alone: Tab goes through every control in an
// order that follows the room, the focus ring shows where it is (a picture
// of each room is kept), the camera controls and the strength slider take
// the arrow keys, the film strip takes Left, Right, Enter, Insert and
// Delete, Alt+1, Alt+2 and Alt+3 switch rooms and the main buttons have
// mnemonics.

#include <QDir>
#include <QKeyEvent>

#include <vector>

#include "app/room/CCameraControls.h"
#include "app/head/CHeadRoom.h"
#include "app/service/CServiceRoom.h"
#include "app/ziruruz/CZiruruzRoom.h"
#include "model/C3DObject.h"
#include "skin/CFocusRing.h"
#include "skin/CTButton.h"
#include "skin/CTSlider.h"
#include "skin/CTWnd.h"
#include "tests/app/RoomFixture.h"

namespace {

class RoomKeys : public apptest::RoomFixture {};

int IdOf(const QWidget* widget)
{
    if (auto* button = dynamic_cast<const CTButton*>(widget))
        return button->ControlId();
    if (auto* window = dynamic_cast<const CTWnd*>(widget))
        return window->ControlId();
    return -1;
}

QWidget* ById(QWidget* room, int id)
{
    for (QWidget* child : room->findChildren<QWidget*>())
        if (IdOf(child) == id && child->isVisible())
            return child;
    return nullptr;
}

void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(to, Qt::Key(key), modifiers);
}

// Where a picture of a room with its focus ring goes (kept with the build).
QString ShotPath(const char* name)
{
    const QString dir = QStringLiteral(VT_BINARY_DIR "/tests/keys-shots");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/keys-%1.png").arg(QLatin1String(name));
}

} // namespace

TEST_F(RoomKeys, TabGoesThroughEveryRoomInOrderWithTheRingOnTheFocus)
{
    using H = CHeadRoom;
    using Z = CZiruruzRoom;
    using S = CServiceRoom;
    const int camera[] = { CCameraControls::kRotateId, CCameraControls::kDistanceId, CCameraControls::kMoveId };
    struct Room {
        const char* name;
        const char* shot;
        std::vector<int> order;
        int shotAt;  // the stop whose ring is photographed
    } rooms[] = {
        { "HeadRoom", "head", { H::kLoadFront, H::kLoadSide, H::kOpenHints, H::kConvert, camera[0], camera[1], camera[2],
                                H::kReset, H::kFileButton, H::kAbout, H::kHelp, CVTRoom::kToZiruruz, CVTRoom::kToService,
                                CVTRoom::kMinimize, CVTRoom::kClose }, 3 },
        { "ZiruruzRoom", "ziruruz", { Z::kSet1, Z::kSet2, Z::kSet3, Z::EffectButtonId(1, 1), Z::EffectButtonId(2, 1),
                                      Z::EffectButtonId(3, 1), Z::EffectButtonId(4, 1), Z::EffectButtonId(5, 1),
                                      Z::EffectButtonId(6, 1), Z::EffectButtonId(7, 1), Z::EffectButtonId(8, 1),
                                      Z::EffectButtonId(9, 1), Z::EffectButtonId(10, 1), Z::kEffectSlider, camera[0],
                                      camera[1], camera[2], Z::kReset, Z::kPreviewMiddle, Z::kFilmIn, Z::kFilmOut,
                                      Z::kFilmDelete, Z::kScrollLeft, Z::kScrollRight, Z::kFpsSlider, Z::kFile, Z::kPrint, Z::kMail,
                                      Z::kAbout, Z::kHelp, CVTRoom::kToHead, CVTRoom::kToService, CVTRoom::kMinimize,
                                      CVTRoom::kClose }, 13 },
        { "ServiceRoom", "service", { S::kPageGeneral, S::kPageConvert, S::kPage3D, S::kPageVideo, S::kPageSound,
                                      S::kTipLevel, S::kUseMAPI, S::kMailSettings, S::kAbout, S::kHelp, CVTRoom::kToHead,
                                      CVTRoom::kToZiruruz, CVTRoom::kMinimize, CVTRoom::kClose }, 5 },
    };
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        ASSERT_NO_FATAL_FAILURE(Enter(room.name));
        QWidget* first = ById(m_wnd->Room(), room.order.front());
        ASSERT_TRUE(first);
        first->setFocus(Qt::TabFocusReason);
        // Controls that are off (no photos yet: no hints, no build) are passed by.
        std::vector<int> expected;
        for (int id : room.order)
            if (QWidget* control = ById(m_wnd->Room(), id); control && control->isEnabled())
                expected.push_back(id);
        expected.push_back(expected.front());  // round again
        std::vector<int> visited;
        for (size_t i = 0; i < expected.size(); ++i) {
            visited.push_back(IdOf(Focus()));
            EXPECT_EQ(CFocusRing::FocusedControl(m_wnd.get()), Focus()) << "the ring is on the focus";
            if (int(i) == room.shotAt)
                m_wnd->grab().save(ShotPath(room.shot));
            Key(Focus(), Qt::Key_Tab);
        }
        EXPECT_EQ(visited, expected);
        // Shift+Tab goes back, and round from the first to the last.
        ById(m_wnd->Room(), expected[2])->setFocus(Qt::TabFocusReason);
        Key(Focus(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(IdOf(Focus()), expected[1]);
        Key(Focus(), Qt::Key_Tab, Qt::ShiftModifier);
        Key(Focus(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(IdOf(Focus()), expected[expected.size() - 2]);
    }
}

TEST_F(RoomKeys, CameraControlsAndTheStrengthTakeTheArrowKeys)
{
    CCameraState& camera = CCameraState::Shared();
    ASSERT_NO_FATAL_FAILURE(Enter("HeadRoom"));
    QWidget* turn = ById(m_wnd->Room(), CCameraControls::kRotateId);
    QWidget* zoom = ById(m_wnd->Room(), CCameraControls::kDistanceId);
    ASSERT_TRUE(turn && zoom);
    turn->setFocus(Qt::TabFocusReason);
    Key(turn, Qt::Key_Right);
    Key(turn, Qt::Key_Right);
    EXPECT_EQ(camera.rotationY, 10);
    EXPECT_NEAR(m_wnd->View3D()->Camera().RotationY(), 10, 0.01) << "the head turned";
    Key(turn, Qt::Key_Up);
    EXPECT_EQ(camera.rotationX, -5);
    const int distance = camera.distance;
    Key(zoom, Qt::Key_Up);
    EXPECT_LT(camera.distance, distance) << "Up brings the head nearer";
    Key(zoom, Qt::Key_PageDown);
    EXPECT_GT(camera.distance, distance) << "Page Down ten steps back";

    // The same camera in the Ziruruz room, and the strength of the effect.
    ASSERT_NO_FATAL_FAILURE(Enter("ZiruruzRoom"));
    auto* room = dynamic_cast<CZiruruzRoom*>(m_wnd->Room());
    ASSERT_TRUE(room);
    Key(ById(room, CCameraControls::kRotateId), Qt::Key_Left);
    EXPECT_EQ(camera.rotationY, 5);
    room->EffectSlider()->setFocus(Qt::TabFocusReason);
    Key(room->EffectSlider(), Qt::Key_PageUp);
    EXPECT_EQ(room->EffectSlider()->GetPos(), 10);
    EXPECT_EQ(CZiruruzValues::Shared().CurrentAmount(), 10);
    EXPECT_EQ(m_head.project.GetObject()->EffectAmount(), 10) << "the head changed with it";
}

TEST_F(RoomKeys, FilmStripKeysStoreMoveRecallAndDelete)
{
    ASSERT_NO_FATAL_FAILURE(Enter("ZiruruzRoom"));
    auto* room = dynamic_cast<CZiruruzRoom*>(m_wnd->Room());
    ASSERT_TRUE(room);
    const C3DEffectArray& strip = m_head.project.GetEffectArray();
    CZiruruzValues& values = CZiruruzValues::Shared();
    QWidget* film = room->Control(CZiruruzRoom::kPreviewMiddle);
    ASSERT_TRUE(film);
    film->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(values.slot, 1);
    // Insert stores the view and moves on, as the Store button does.
    Key(film, Qt::Key_Insert);
    EXPECT_TRUE(strip.IsFilled(1));
    EXPECT_EQ(values.slot, 2);
    Key(room->Control(CCameraControls::kRotateId), Qt::Key_Right);
    Key(film, Qt::Key_Insert);
    EXPECT_EQ(strip.CountKeyframes(), 2);
    EXPECT_EQ(values.slot, 3);
    EXPECT_EQ(film->property("accessibleValue").toString().left(10), QStringLiteral("Slot 3 of "));
    EXPECT_TRUE(room->Control(CZiruruzRoom::kPlay)->isEnabled()) << "two keyframes: play";
    Key(film, Qt::Key_Left);
    Key(film, Qt::Key_Left);
    Key(film, Qt::Key_Left);  // already at slot 1: stays
    EXPECT_EQ(values.slot, 1);
    // Enter recalls: the camera of slot 1 (turned 0) comes back.
    Key(room->Control(CCameraControls::kRotateId), Qt::Key_Right);
    Key(film, Qt::Key_Return);
    EXPECT_EQ(CCameraState::Shared().rotationY, 0);
    Key(film, Qt::Key_Right);
    Key(film, Qt::Key_Delete);
    EXPECT_FALSE(strip.IsFilled(2));
    EXPECT_EQ(strip.CountKeyframes(), 1);
    EXPECT_FALSE(room->Control(CZiruruzRoom::kPlay)->isEnabled());
    EXPECT_EQ(Focus(), film) << "the keys leave the focus on the strip";
}

TEST_F(RoomKeys, AltNumbersSwitchRoomsAndMnemonicsPressTheMainButtons)
{
    struct Step {
        int key;
        const char* room;
    } steps[] = { { Qt::Key_2, "ZiruruzRoom" }, { Qt::Key_3, "ServiceRoom" }, { Qt::Key_3, "ServiceRoom" },
                  { Qt::Key_1, "HeadRoom" } };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.room);
        Key(m_wnd.get(), step.key, Qt::AltModifier);
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(m_wnd->Room());
        EXPECT_STREQ(m_wnd->Room()->RoomName(), step.room);
    }
    // Alt+Z focuses the zoom; Alt+R resets the camera it moved.
    CCameraState::Shared().distance = 4000;
    Key(m_wnd.get(), Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(IdOf(Focus()), CCameraControls::kDistanceId);
    Key(m_wnd.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(CCameraState::Shared().distance, CHeadRoom::kDefaultDistance);
}
