// SPDX-License-Identifier: GPL-3.0-or-later
// The skinned controls from the keyboard: sliders and the camera control
// move with the arrow and Page keys and tell their owner as a drag does,
// labels that answer clicks take Space and Enter, a caption's mnemonic
// clicks its button, and the focus ring follows the focus.

#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include "skin/CFocusRing.h"
#include "skin/CTButton.h"
#include "skin/CTSlider.h"
#include "skin/CTStatic.h"
#include "skin/CTXYSlider.h"
#include "tests/skin/ControlSkin.h"

using namespace skintest;

namespace {

// Adds nothing to ControlSkin: each test builds its controls in the fixture's room from its file,
// and reads what they told their owner from the room's counters and its list of commands.
class Keyboard : public ControlSkin {};

// Sends the press and then the release straight to the widget, synchronously, whether or not it
// has the focus or its window is active; the events carry no text, so the controls have to act on
// the key code alone.
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

TEST_F(Keyboard, SliderKeysMoveTheValueAndTellTheOwner)
{
    CTSlider slider;
    ASSERT_EQ(slider.Create(&file, "Slider", CTWnd::kVisible, &room), CTWnd::kOk);
    ASSERT_EQ(slider.SetLayout(CTSlider::kHorizontal, QMargins()), CTWnd::kOk);
    ASSERT_EQ(slider.SetRange(0, 100), CTWnd::kOk);
    ASSERT_EQ(slider.SetPos(50, true), CTWnd::kOk);
    // Tab focus only: the slider is a stop in the Tab chain, but a mouse click on it does not take
    // the focus.
    EXPECT_EQ(slider.focusPolicy(), Qt::TabFocus);
    const struct {
        int key;
        int value;
        // A running total: a step whose count equals the one before means the key changed nothing
        // and must have told the owner nothing.
        int changes;  // owner notifications so far
    } steps[] = {
        { Qt::Key_Right, 51, 1 },   { Qt::Key_Up, 52, 2 },     { Qt::Key_Left, 51, 3 },
        { Qt::Key_Down, 50, 4 },    { Qt::Key_PageUp, 60, 5 }, { Qt::Key_PageDown, 50, 6 },
        { Qt::Key_End, 100, 7 },    { Qt::Key_Right, 100, 7 }, // at the end: nothing to tell
        { Qt::Key_Home, 0, 8 },     { Qt::Key_Left, 0, 8 },    { Qt::Key_A, 0, 8 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        // Arrows move by one, Page keys by ten, and Home and End go to the ends of the range; from
        // 50, PageUp gives 60 and End gives 100, after which Right stays at 100 without a
        // notification, and Key_A is ignored.
        Key(&slider, step.key);
        EXPECT_EQ(slider.GetPos(), step.value);
        EXPECT_EQ(room.sliderChanges, step.changes);
    }
    // The knob went where the value says.
    EXPECT_EQ(slider.KnobRect().left(), 0);
    slider.setEnabled(false);
    Key(&slider, Qt::Key_End);
    EXPECT_EQ(slider.GetPos(), 0) << "a disabled slider does not move";
}

TEST_F(Keyboard, CameraControlKeysMoveBothAxesByTheirSteps)
{
    CTXYSlider turn;
    ASSERT_EQ(turn.Create(&file, "Turn", CTWnd::kVisible, &room, 40000), CTButton::kOk);
    ASSERT_EQ(turn.SetRangeXY(-100, 100, -50, 50), CTWnd::kOk);
    // The x step is 5 and the y step is 10; Down makes y larger, as on screen.
    turn.SetKeyStep(QPoint(5, 10));
    const struct {
        int key;
        int x, y;
    } steps[] = {
        { Qt::Key_Right, 5, 0 },     { Qt::Key_Left, 0, 0 },      { Qt::Key_Down, 0, 10 },    { Qt::Key_Up, 0, 0 },
        { Qt::Key_PageDown, 0, 50 }, // ten steps, clamped to the range
        { Qt::Key_PageUp, 0, -50 },
    };
    int changes = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        // From y 0, PageDown asks for ten y steps, 100, and is clamped to the range's 50; PageUp
        // from 50 asks for 50 - 100 = -50, which is exactly the lower end.
        Key(&turn, step.key);
        EXPECT_EQ(turn.GetX(), step.x);
        EXPECT_EQ(turn.GetY(), step.y);
        // Every step in this table moves a value, so the count rises by one each time, and each
        // notification carries the WParam a drag sends.
        EXPECT_EQ(room.xyChanges, ++changes);
        EXPECT_EQ(room.xyWParam, CTMessageTarget::kSliderWParam);
    }
    // A negative step turns a key round (Up makes the value larger);
    // an axis the mouse does not move stays put, and Page keys move the other.
    turn.SetKeyStep(QPoint(5, -10));
    ASSERT_EQ(turn.SetScale(0, 1), CTWnd::kOk);
    // With the y step at -10, Up adds 10: from the -50 the last PageUp left, y becomes -40.
    Key(&turn, Qt::Key_Up);
    EXPECT_EQ(turn.GetY(), -40);
    // After SetScale(0, 1) the x axis does not move: Right leaves x at 0 and is not counted, so
    // the total has risen only by the Up press.
    Key(&turn, Qt::Key_Right);
    EXPECT_EQ(turn.GetX(), 0) << "x is off";
    EXPECT_EQ(room.xyChanges, changes + 1) << "no change, no message";
    // Space is still the button's: a command, not a move.
    Key(&turn, Qt::Key_Space);
    ASSERT_FALSE(room.commands.empty());
    // The command carries the id given to Create, 40000.
    EXPECT_EQ(room.commands.back().id, 40000);
}

TEST_F(Keyboard, LabelsThatAnswerClicksTakeSpaceAndEnter)
{
    CTStatic clickable, plain;
    // kNotify makes the label answer clicks; 4001 is the id its commands carry.
    ASSERT_EQ(clickable.Create(&file, "Switch", CTWnd::kVisible | CTWnd::kNotify, &room, 4001), CTWnd::kOk);
    ASSERT_EQ(plain.Create(&file, "Words", CTWnd::kVisible, &room, 0), CTWnd::kOk);
    EXPECT_EQ(clickable.focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(plain.focusPolicy(), Qt::NoFocus) << "a plain label is no Tab stop";
    for (int key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter })
        Key(&clickable, key);
    // Each key is both pressed and released, yet only three commands arrive, one per key, so only
    // one event of each pair clicks.
    ASSERT_EQ(room.commands.size(), 3u);
    for (const auto& command : room.commands) {
        EXPECT_EQ(command.id, 4001);
        EXPECT_EQ(command.code, CTMessageTarget::kNotifyClick);
    }
    Key(&clickable, Qt::Key_Space, Qt::ControlModifier);
    Key(&plain, Qt::Key_Space);
    EXPECT_EQ(room.commands.size(), 3u) << "Ctrl+Space and plain labels click nothing";
    clickable.setEnabled(false);
    Key(&clickable, Qt::Key_Space);
    EXPECT_EQ(room.commands.size(), 3u) << "disabled";
}

TEST_F(Keyboard, MnemonicClicksItsButtonOnlyWhileItCan)
{
    CTButton go, other;
    ASSERT_EQ(go.Create(&file, "Go", CTWnd::kVisible, &room, 77), CTButton::kOk);
    ASSERT_EQ(other.Create(&file, "Other", CTWnd::kVisible, &room, 78), CTButton::kOk);
    // Alt+G is sent to the root, not to the button, so the mnemonic has to be found through the
    // window; the window is made active and waited for first, so the key arrives as it would from
    // a real keyboard.
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    QTest::keyClick(&root, Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(room.commands.size(), 1u);
    EXPECT_EQ(room.commands[0].id, 77);
    EXPECT_EQ(root.focusWidget(), &go) << "the mnemonic takes the focus there";
    go.setEnabled(false);
    QTest::keyClick(&root, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(room.commands.size(), 1u) << "a disabled button ignores its mnemonic";
}

TEST_F(Keyboard, TabWalksTheControlsAndTheRingFollows)
{
    CTButton go, other;
    CTSlider slider;
    CTStatic clickable, plain;
    ASSERT_EQ(go.Create(&file, "Go", CTWnd::kVisible, &room, 77), CTButton::kOk);
    ASSERT_EQ(slider.Create(&file, "Slider", CTWnd::kVisible, &room, 5), CTWnd::kOk);
    ASSERT_EQ(plain.Create(&file, "Words", CTWnd::kVisible, &room, 0), CTWnd::kOk);
    ASSERT_EQ(clickable.Create(&file, "Switch", CTWnd::kVisible | CTWnd::kNotify, &room, 4001), CTWnd::kOk);
    // Created in this order, which Tab follows: go, slider, the plain label, the clickable label,
    // then the disabled button.
    ASSERT_EQ(other.Create(&file, "Other", CTWnd::kVisible | CTWnd::kDisabled, &room, 78), CTButton::kOk);
    go.setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited { root.focusWidget() };
    for (int i = 0; i < 3; ++i) {
        // Each Tab is sent to whichever widget has the focus now, so the walk starts from the
        // current place in the chain.
        QTest::keyClick(root.focusWidget(), Qt::Key_Tab);
        visited.push_back(root.focusWidget());
    }
    // The plain label and the disabled button are passed over; Tab wraps.
    EXPECT_EQ(visited, (std::vector<QWidget*> { &go, &slider, &clickable, &go }));
    // The ring is drawn around the focused control, 2 px out, in the accent.
    QTest::keyClick(root.focusWidget(), Qt::Key_Tab);
    // The fourth Tab brings the focus back round to the slider, and the ring names it as the
    // control it surrounds.
    ASSERT_EQ(CFocusRing::FocusedControl(&root), &slider);
    const QRect ring = CFocusRing::Area(&slider, &root);
    // The ring's area is the slider's geometry grown by 4 px on every side.
    EXPECT_EQ(ring, slider.geometry().adjusted(-4, -4, 4, 4));
    const QImage shot = root.grab().toImage();
    // One pixel inside the area's top edge, halfway along, lies on the ring itself; high green and
    // low red there are the accent colour.
    const QColor middleOfTopEdge = shot.pixelColor(ring.center().x(), ring.top() + 1);
    EXPECT_GT(middleOfTopEdge.green(), 150);
    EXPECT_LT(middleOfTopEdge.red(), 120);
}

TEST_F(Keyboard, ArrowsWalkARadioGroupWithoutChoosing)
{
    CTButton go, convert, effect, other;
    ASSERT_EQ(go.Create(&file, "Go", CTWnd::kVisible, &room, 1), CTButton::kOk);
    ASSERT_EQ(convert.Create(&file, "Convert", CTWnd::kVisible, &room, 2), CTButton::kOk);
    ASSERT_EQ(effect.Create(&file, "Effect", CTWnd::kVisible, &room, 3), CTButton::kOk);
    ASSERT_EQ(other.Create(&file, "Other", CTWnd::kVisible | CTWnd::kDisabled, &room, 4), CTButton::kOk);
    // Every button is joined to every button, itself included, so all four form one group
    // whichever button is asked.
    for (CTButton* a : { &go, &convert, &effect, &other })
        for (CTButton* b : { &go, &convert, &effect, &other })
            a->AddToGroup(b, false);
    go.setFocus(Qt::TabFocusReason);
    const struct {
        int key;
        CTButton* to;
    } steps[] = { { Qt::Key_Right, &convert }, { Qt::Key_Down, &effect },
                  { Qt::Key_Right, &go },       // the disabled one is passed by, and round
                  { Qt::Key_Left, &effect },    { Qt::Key_Up, &convert } };
    // Right and Down go to the next button, Left and Up to the one before; from effect, Right
    // passes the disabled button and wraps round to go.
    for (const auto& step : steps) {
        Key(root.focusWidget(), step.key);
        EXPECT_EQ(root.focusWidget(), step.to);
    }
    EXPECT_TRUE(room.commands.empty()) << "walking chooses nothing";
    // Space chooses the button that has the focus, convert after the walk, which sends its id 2
    // and leaves it held.
    Key(root.focusWidget(), Qt::Key_Space);
    ASSERT_EQ(room.commands.size(), 1u);
    EXPECT_EQ(room.commands[0].id, 2);
    EXPECT_TRUE(convert.IsHeld());
}
