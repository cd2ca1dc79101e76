// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology reads of the skinned controls: a role, a name a
// person would say (a caption, else the tip's words, never the record's
// name), the state, the value, and actions that work.

#include <QAccessible>
#include <QAccessibleValueInterface>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include "skin/CAccessibleName.h"
#include "skin/CSkinAccessible.h"
#include "skin/CTButton.h"
#include "skin/CTProgress.h"
#include "skin/CTSlider.h"
#include "skin/CTStatic.h"
#include "skin/CTToggleButton.h"
#include "skin/CTXYSlider.h"
#include "tests/skin/ControlSkin.h"

using namespace skintest;

namespace {

// The fixture installs the skin's accessibility factory before ControlSkin::SetUp builds any
// window. Each test then uses the compiled skin `file`, and `room` as the parent that records what
// its controls send.
class Accessible : public ControlSkin {
protected:
    void SetUp() override
    {
        // Before any window: an interface once made for a widget is kept.
        CSkinAccessible::Install();
        ControlSkin::SetUp();
    }
};

// Asks Qt's accessibility layer for the widget's interface. The tests read its role, text, state,
// value and actions, and drive it as assistive technology would.
QAccessibleInterface* Of(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

// The name comes from the caption, else from the tip; the record name is never used. The
// description is filled only when the tip is used for the name.
TEST_F(Accessible, ButtonsAreNamedByCaptionOrTipNeverByRecord)
{
    CTButton go, convert, effect, other;
    ASSERT_EQ(go.Create(&file, "Go", CTWnd::kVisible, &room, 77), CTButton::kOk);
    ASSERT_EQ(convert.Create(&file, "Convert", CTWnd::kVisible, &room, 1014), CTButton::kOk);
    ASSERT_EQ(effect.Create(&file, "Effect", CTWnd::kVisible, &room, 40105, true), CTButton::kOk);
    ASSERT_EQ(other.Create(&file, "Other", CTWnd::kVisible, &room, 78), CTButton::kOk);
    // Expected name and description for each button; an empty string means the interface must give
    // no text at all.
    const struct {
        QWidget* control;
        const char* name;
        const char* description;
    } cases[] = {
        { &go, "Go ahead", "" },  // the caption, its mnemonic mark dropped
        { &convert, "Build head", "Build the head from the two photos." },  // title = record: the tip
        { &effect, "Bulge", "" },
        { &other, "", "" },  // nothing a person would say: no name rather than "Other"
    };
    for (const auto& c : cases) {
        QAccessibleInterface* face = Of(c.control);
        ASSERT_TRUE(face);
        // Labels any failure in the loop with the expected name of the case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(face->text(QAccessible::Description), QString::fromUtf8(c.description));
    }
    // The caption's mnemonic letter becomes the accelerator: the G of "Go ahead" gives Alt+G.
    EXPECT_EQ(Of(&go)->text(QAccessible::Accelerator), QStringLiteral("Alt+G"));
    // The effect button's id follows its set, and so does its name.
    ASSERT_TRUE(effect.SelectSet(1, false));
    EXPECT_EQ(Of(&effect)->text(QAccessible::Name), QStringLiteral("Twist"));
    // A name the room gives wins.
    other.setAccessibleName(QStringLiteral("Something else"));
    EXPECT_EQ(Of(&other)->text(QAccessible::Name), QStringLiteral("Something else"));
}

// Grouping a with b turns both into radio buttons. A toggle stays a Button role but is checkable,
// and its checked state follows which set it shows.
TEST_F(Accessible, ButtonStatesAndThePressAction)
{
    CTButton a, b;
    CTToggleButton toggle;
    ASSERT_EQ(a.Create(&file, "Go", CTWnd::kVisible, &room, 1), CTButton::kOk);
    ASSERT_EQ(b.Create(&file, "Other", CTWnd::kVisible, &room, 2), CTButton::kOk);
    ASSERT_EQ(toggle.Create(&file, "Toggle", CTWnd::kVisible, &room, 3), CTButton::kOk);
    a.AddToGroup(&b, true);
    QAccessibleInterface* first = Of(&a);
    EXPECT_EQ(first->role(), QAccessible::RadioButton);
    EXPECT_TRUE(first->state().checkable);
    EXPECT_FALSE(first->state().checked);
    // The press action takes the same path as a click: exactly one command reaches the room,
    // carrying the button's id.
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(room.commands.size(), 1u);
    EXPECT_EQ(room.commands[0].id, 1);
    // The radio button stays checked after the press, and its partner b is unchecked.
    EXPECT_TRUE(first->state().checked) << "held after the click";
    EXPECT_FALSE(Of(&b)->state().checked);

    QAccessibleInterface* t = Of(&toggle);
    EXPECT_EQ(t->role(), QAccessible::Button);
    EXPECT_TRUE(t->state().checkable);
    EXPECT_FALSE(t->state().checked);
    ASSERT_TRUE(toggle.SelectSet(1, false));
    EXPECT_TRUE(t->state().checked) << "its second set is its on state";

    b.setEnabled(false);
    EXPECT_TRUE(Of(&b)->state().disabled);
    // A disabled button offers no press action, so a screen reader cannot click it.
    EXPECT_FALSE(Of(&b)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // A role stored in the accessibleRole property overrides the role worked out from the button.
    b.setProperty("accessibleRole", int(QAccessible::PageTab));
    EXPECT_EQ(Of(&b)->role(), QAccessible::PageTab);
}

// Value interfaces report the range and accept new values: writes to sliders move them as a drag
// would, while writes to the progress bar are ignored.
TEST_F(Accessible, SlidersAndProgressReportTheirValue)
{
    CTSlider slider;
    ASSERT_EQ(slider.Create(&file, "Slider", CTWnd::kVisible, &room, 40058), CTWnd::kOk);
    ASSERT_EQ(slider.SetLayout(CTSlider::kHorizontal, QMargins()), CTWnd::kOk);
    ASSERT_EQ(slider.SetRange(0, 100), CTWnd::kOk);
    slider.setAccessibleName(QStringLiteral("Strength"));
    QAccessibleInterface* face = Of(&slider);
    EXPECT_EQ(face->role(), QAccessible::Slider);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Strength"));
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    // Writing 40 moves the slider and notifies the owner once, so the program reacts as it would
    // to the user.
    value->setCurrentValue(40);
    EXPECT_EQ(slider.GetPos(), 40);
    EXPECT_EQ(room.sliderChanges, 1) << "the owner hears it as from a drag";
    // 400 is above the maximum of 100 and lands on 100. The decrease action then steps it down by
    // one, to 99.
    value->setCurrentValue(400);
    EXPECT_EQ(slider.GetPos(), 100) << "clamped to the range";
    face->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(value->currentValue().toInt(), 99);

    // For this two-axis control the reported value is y, read back as 2900 after SetY.
    CTXYSlider turn;
    ASSERT_EQ(turn.Create(&file, "Turn", CTWnd::kVisible, &room, 40001), CTButton::kOk);
    ASSERT_EQ(turn.SetRangeXY(0, 1, 500, 5000), CTWnd::kOk);
    ASSERT_EQ(turn.SetScale(0, 1), CTWnd::kOk);
    ASSERT_EQ(turn.SetY(2900), CTWnd::kOk);
    // The key step has a negative y, so the increase action bound to Up adds 100: 2900 becomes
    // 3000.
    turn.SetKeyStep(QPoint(0, -100));  // Up makes y larger
    QAccessibleInterface* zoom = Of(&turn);
    EXPECT_EQ(zoom->role(), QAccessible::Slider);
    EXPECT_EQ(zoom->text(QAccessible::Name), QStringLiteral("Turn"));
    EXPECT_EQ(zoom->valueInterface()->currentValue().toInt(), 2900);
    zoom->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(turn.GetY(), 3000);
    EXPECT_EQ(zoom->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::increaseAction()),
              QStringList { QStringLiteral("Up") });
    zoom->valueInterface()->setCurrentValue(600);
    EXPECT_EQ(turn.GetY(), 600);
    // Two changes: the increase action and the later write of 600.
    EXPECT_EQ(room.xyChanges, 2);

    CTProgress bar;
    ASSERT_EQ(bar.Create(&file, "Bar", CTWnd::kVisible, &room, 2510), CTWnd::kOk);
    bar.SetRange(0, 100);
    bar.SetPos(65, true, nullptr, true);
    bar.setAccessibleName(QStringLiteral("Progress"));
    QAccessibleInterface* progress = Of(&bar);
    EXPECT_EQ(progress->role(), QAccessible::ProgressBar);
    EXPECT_EQ(progress->valueInterface()->currentValue().toInt(), 65);
    // The progress text is the position with a percent sign, here "65 %".
    EXPECT_EQ(progress->text(QAccessible::Value), QStringLiteral("65 %"));
    progress->valueInterface()->setCurrentValue(10);
    EXPECT_EQ(bar.GetPos(), 65) << "read only";
}

// A label created with kNotify acts as a button whose press sends kNotifyClick. A plain label is
// static text with no press action, and a label showing only an image is a graphic named by the
// room.
TEST_F(Accessible, LabelsReadAsWhatTheyShow)
{
    CTStatic clickable, plain, picture;
    ASSERT_EQ(clickable.Create(&file, "Switch", CTWnd::kVisible | CTWnd::kNotify, &room, 4001), CTWnd::kOk);
    ASSERT_EQ(plain.Create(&file, "Words", CTWnd::kVisible, &room, 0), CTWnd::kOk);
    ASSERT_EQ(picture.Create(&file, "Words", CTWnd::kVisible, &room, 1006), CTWnd::kOk);
    // The text is cleared before the image is set, so the label has only a picture and reads as
    // Graphic.
    picture.SetText({}, false);
    picture.SetImage(SolidDib(8, 8, 0xFF808080), true, false);
    picture.setAccessibleName(QStringLiteral("Front photo"));
    EXPECT_EQ(Of(&clickable)->role(), QAccessible::Button);
    EXPECT_EQ(Of(&clickable)->text(QAccessible::Name), QStringLiteral("Sounds: on"));
    EXPECT_EQ(Of(&plain)->role(), QAccessible::StaticText);
    EXPECT_EQ(Of(&plain)->text(QAccessible::Name), QStringLiteral("Just words"));
    EXPECT_EQ(Of(&picture)->role(), QAccessible::Graphic);
    EXPECT_EQ(Of(&picture)->text(QAccessible::Name), QStringLiteral("Front photo"));
    Of(&clickable)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(room.commands.size(), 1u);
    EXPECT_EQ(room.commands[0].code, CTMessageTarget::kNotifyClick);
    // Filtering the plain label's action names for "press" finds nothing.
    EXPECT_TRUE(Of(&plain)->actionInterface()->actionNames().filter(QAccessibleActionInterface::pressAction()).isEmpty());
    // The room pane lists them as its children.
    QAccessibleInterface* pane = Of(&room);
    EXPECT_EQ(pane->role(), QAccessible::Pane);
    // A non-negative index means the pane lists the plain label among its children.
    EXPECT_GE(pane->indexOfChild(Of(&plain)), 0);
}

// This test uses plain Qt widgets without the skin fixture, but the factory is still installed so
// the form's interfaces come from it.
TEST(FieldNames, FieldsAreNamedByTheLabelBesideOrAboveThem)
{
    // A mail form as laid out on the screen: buttons and labels left of
    // their fields, a box with a label made for it, a message under the
    // subject's row, a progress bar named by its owner.
    CSkinAccessible::Install();
    QWidget form;
    form.resize(400, 300);
    // Parents each widget to the form and gives it a fixed place, because naming by position reads
    // these geometries.
    const auto at = [&form](QWidget* w, int x, int y, int width, int height) {
        w->setParent(&form);
        w->setGeometry(x, y, width, height);
        return w;
    };
    // The button left of the To field gives the name "To": its mnemonic mark and trailing dots are
    // dropped.
    at(new QPushButton(QStringLiteral("&To...")), 10, 10, 80, 26);
    auto* to = static_cast<QLineEdit*>(at(new QLineEdit, 100, 10, 280, 26));
    // The trailing colon of "Subject:" is not part of the expected name.
    at(new QLabel(QStringLiteral("Subject:")), 10, 44, 80, 26);
    auto* subject = static_cast<QLineEdit*>(at(new QLineEdit, 100, 44, 280, 26));
    at(new QLabel(QStringLiteral("Message")), 10, 80, 80, 16);
    auto* body = static_cast<QTextEdit*>(at(new QTextEdit, 10, 100, 370, 100));
    // The Colours label sits far below and left of its combo box, so only the buddy link set below
    // can tie the two together.
    auto* depthLabel = static_cast<QLabel*>(at(new QLabel(QStringLiteral("Colours")), 10, 270, 60, 20));
    auto* depth = static_cast<QComboBox*>(at(new QComboBox, 300, 210, 80, 24));
    depth->addItem(QStringLiteral("24 Bit"));
    depthLabel->setBuddy(depth);
    auto* progress = static_cast<QProgressBar*>(at(new QProgressBar, 10, 240, 370, 8));
    // A name the program has already set must survive the labels near the bar.
    progress->setAccessibleName(QStringLiteral("Sending progress"));

    // Called once every widget is placed, since names are chosen from where the labels sit
    // relative to their fields.
    CAccessibleName::NameFieldsByLabels(&form);
    const struct {
        QWidget* field;
        const char* name;
    } cases[] = { { to, "To" }, { subject, "Subject" }, { body, "Message" }, { depth, "Colours" },
                  { progress, "Sending progress" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the widget's accessibleName property and the name its interface reports must match.
        EXPECT_EQ(c.field->accessibleName(), QString::fromUtf8(c.name));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(c.field)->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
    // The combo box's value is the text of its current item.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(depth)->text(QAccessible::Value), QStringLiteral("24 Bit"));
}
