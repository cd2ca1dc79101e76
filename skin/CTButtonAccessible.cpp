// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTButtonAccessible.h"

#include <QKeySequence>
#include <QVariant>

#include "skin/CAccessibleName.h"
#include "skin/CTButton.h"
#include "skin/CTToggleButton.h"

// The base class is told the object is a push button; role() and state() below refine that from
// the button's group and sets.
CTButtonAccessible::CTButtonAccessible(CTButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

CTButton* CTButtonAccessible::Button() const
{
    // The static_cast holds because the constructor only accepts a CTButton, and widget() returns
    // that same button.
    return static_cast<CTButton*>(widget());
}

QAccessible::Role CTButtonAccessible::role() const
{
    const CTButton* button = Button();
    // A role the room stored in the "accessibleRole" property wins over anything the button's
    // group suggests; it is kept as an int and cast back.
    const QVariant given = button->property("accessibleRole");
    if (given.isValid())
        return QAccessible::Role(given.toInt());
    if (!button->Group().empty())
        return QAccessible::RadioButton;
    return QAccessible::Button;
}

QAccessible::State CTButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const CTButton* button = Button();
    if (!button->Group().empty()) {
        s.checkable = true;
        // A radio-group member reads as checked exactly while it is held, so clicking another
        // member unchecks it.
        s.checked = button->IsHeld();
    } else if (qobject_cast<const CTToggleButton*>(button) && button->SetCount() > 1) {
        s.checkable = true;
        // A toggle button with two or more sets is checked in any set but set 0; one with a single
        // set stays a plain button.
        s.checked = button->GetSet() != 0;
    }
    if (role() == QAccessible::PageTab)
        s.selectable = true;
    // Pressed follows isDown(), so it is true while the mouse or a key holds the button down.
    s.pressed = button->isDown();
    return s;
}

QString CTButtonAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: return CAccessibleName::Of(Button());
    case QAccessible::Description: return CAccessibleName::DescriptionOf(Button());
    case QAccessible::Accelerator: {
        // QKeySequence::mnemonic gives Alt plus the letter after "&" in the caption ("&Save" gives
        // Alt+S), and an empty sequence when there is none.
        const QKeySequence mnemonic = QKeySequence::mnemonic(Button()->text());
        return mnemonic.isEmpty() ? QString() : mnemonic.toString(QKeySequence::NativeText);
    }
    default: return QAccessibleWidget::text(t);
    }
}

QStringList CTButtonAccessible::actionNames() const
{
    QStringList names;
    // A disabled button offers only the base actions, not press.
    if (Button()->isEnabled())
        names << pressAction();
    return names << QAccessibleWidget::actionNames();
}

void CTButtonAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction()) {
        // ClickSelf runs the whole click path (group, sound, command to the parent), so the press
        // action and a mouse click have the same effect.
        Button()->ClickSelf();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList CTButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    // The mnemonic goes with the accelerator text.
    if (actionName == pressAction())
        return { QStringLiteral("Space") };
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
