// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTStaticAccessible.h"

#include <QVariant>

#include "skin/CAccessibleName.h"
#include "skin/CTStatic.h"

CTStaticAccessible::CTStaticAccessible(CTStatic* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

CTStatic* CTStaticAccessible::Label() const
{
    return static_cast<CTStatic*>(widget());
}

QAccessible::Role CTStaticAccessible::role() const
{
    const CTStatic* label = Label();
    // An accessibleRole property, read as a QAccessible::Role number, overrides every other rule.
    const QVariant given = label->property("accessibleRole");
    if (given.isValid())
        return QAccessible::Role(given.toInt());
    // An image label, or a non-notifying label with no text but an accessible name, is reported as
    // a graphic; otherwise a notifying label is a button and any other is static text.
    if (label->HasImage() || (label->Text().empty() && !label->accessibleName().isEmpty() && !label->Notifies()))
        return QAccessible::Graphic;
    return label->Notifies() ? QAccessible::Button : QAccessible::StaticText;
}

QString CTStaticAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: return CAccessibleName::Of(Label());
    case QAccessible::Description: return CAccessibleName::DescriptionOf(Label());
    case QAccessible::Value: {
        // An accessibleValue property wins; otherwise the value is the current item's name, which
        // is empty when there is no valid current item.
        const QString value = Label()->property("accessibleValue").toString();
        return value.isEmpty() ? ItemName(Current()) : value;
    }
    default: return QAccessibleWidget::text(t);
    }
}

QStringList CTStaticAccessible::actionNames() const
{
    QStringList names;
    if (Label()->Notifies() && Label()->isEnabled())
        names << pressAction();
    return names << QAccessibleWidget::actionNames();
}

void CTStaticAccessible::doAction(const QString& actionName)
{
    // Press works only on an enabled label and goes through ClickSelf, so it plays the sound and
    // notifies just as a mouse click does.
    if (actionName == pressAction() && Label()->isEnabled())
        Label()->ClickSelf();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList CTStaticAccessible::Items() const
{
    // The item names are read from the property afresh on each call.
    return Label()->property("accessibleItems").toStringList();
}

int CTStaticAccessible::Current() const
{
    const QVariant current = Label()->property("accessibleCurrent");
    // Without an accessibleCurrent property there is no current item, and -1 is returned.
    return current.isValid() ? current.toInt() : -1;
}

int CTStaticAccessible::ItemCount() const
{
    return int(Items().size());
}

int CTStaticAccessible::childCount() const
{
    // Item children come first, then the widget's real children, shifted by the number of items:
    // with 3 items, widget child 0 has index 3.
    return ItemCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface* CTStaticAccessible::child(int index) const
{
    const int items = ItemCount();
    if (index < items)
        return Item(Label(), const_cast<CTStaticAccessible*>(this), index);
    return QAccessibleWidget::child(index - items);
}

int CTStaticAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const int item = IndexOfItem(child);
    if (item >= 0)
        return item;
    const int other = QAccessibleWidget::indexOfChild(child);
    // A widget child that is not found stays -1 rather than being shifted.
    return other < 0 ? -1 : other + ItemCount();
}

QAccessibleInterface* CTStaticAccessible::focusChild() const
{
    // While the label has focus, focus is reported on the current item, provided it is a valid
    // index.
    if (Label()->hasFocus() && Current() >= 0 && Current() < ItemCount())
        return child(Current());
    return QAccessibleWidget::focusChild();
}

QString CTStaticAccessible::ItemName(int index) const
{
    const QStringList items = Items();
    return index >= 0 && index < items.size() ? items[index] : QString();
}

QAccessible::State CTStaticAccessible::ItemState(int index) const
{
    QAccessible::State state;
    state.selectable = true;
    // Only the current item is selected, and only it can be focused.
    state.selected = index == Current();
    state.focusable = state.selected;
    state.focused = state.selected && Label()->hasFocus();
    // Only the current item is drawn where the list is.
    state.offscreen = !state.selected;
    return state;
}

QRect CTStaticAccessible::ItemRect(int index) const
{
    if (index != Current())
        return {};
    // Only the current item has a place, the whole label in screen coordinates; every other item
    // gets an empty rectangle.
    return QRect(Label()->mapToGlobal(QPoint(0, 0)), Label()->size());
}
