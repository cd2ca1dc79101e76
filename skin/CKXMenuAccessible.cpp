// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CKXMenuAccessible.h"

#include "skin/CAccessibleName.h"
#include "skin/CKXMenu.h"

// Only the PopupMenu role is set here. The items come through the CItemSource side (Item,
// IndexOfItem), not through child widgets, because separators and entries are not widgets of their
// own.
CKXMenuAccessible::CKXMenuAccessible(CKXMenu* menu)
    : QAccessibleWidget(menu, QAccessible::PopupMenu)
{
}

CKXMenu* CKXMenuAccessible::Menu() const
{
    // The cast holds because the constructor only accepts a CKXMenu and passes it on as the
    // widget.
    return static_cast<CKXMenu*>(widget());
}

QString CKXMenuAccessible::text(QAccessible::Text t) const
{
    // The name is looked up in this order: the menu's own accessible name, then the name of the
    // opener widget's interface, then empty. Every other text kind goes to the base class.
    if (t == QAccessible::Name) {
        if (!Menu()->accessibleName().isEmpty())
            return Menu()->accessibleName();
        if (QWidget* opener = Menu()->Opener()) {
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(opener))
                return face->text(QAccessible::Name);
        }
        return {};
    }
    return QAccessibleWidget::text(t);
}

QAccessibleInterface* CKXMenuAccessible::parent() const
{
    // The owner it opened over, else the application.
    if (Menu()->IsOpen() && Menu()->Owner())
        return QAccessible::queryAccessibleInterface(Menu()->Owner());
    // While the menu is closed or has no owner, the base widget's parent is reported.
    return QAccessibleWidget::parent();
}

// Walks the entries, counting only non-separators, and decrements index at each one. For entries
// [A, separator, B] and index 1: A takes index from 1 to 0, the separator is skipped, and B meets
// 0, so the result is 2. A negative index or one past the items never reaches 0 and gives -1.
int CKXMenuAccessible::EntryOf(int index) const
{
    const auto& entries = Menu()->Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].flags & CKXMenuEntry::kSeparator)
            continue;
        if (index-- == 0)
            return int(i);
    }
    return -1;
}

int CKXMenuAccessible::ItemOf(int entry) const
{
    const auto& entries = Menu()->Entries();
    // Separators and out-of-range entries have no item number.
    if (entry < 0 || entry >= int(entries.size()) || (entries[size_t(entry)].flags & CKXMenuEntry::kSeparator))
        return -1;
    // Counts the non-separators before entry, which is the inverse of EntryOf. For [A, separator,
    // B], entry 2 gives item 1.
    int item = 0;
    for (int i = 0; i < entry; ++i)
        item += !(entries[size_t(i)].flags & CKXMenuEntry::kSeparator);
    return item;
}

int CKXMenuAccessible::ItemCount() const
{
    int count = 0;
    for (const CKXMenuEntry& entry : Menu()->Entries())
        count += !(entry.flags & CKXMenuEntry::kSeparator);
    return count;
}

int CKXMenuAccessible::childCount() const
{
    // Separators are not children, so the count matches the index space of EntryOf.
    return ItemCount();
}

QAccessibleInterface* CKXMenuAccessible::child(int index) const
{
    return Item(Menu(), const_cast<CKXMenuAccessible*>(this), index);
}

int CKXMenuAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return IndexOfItem(child);
}

QAccessibleInterface* CKXMenuAccessible::focusChild() const
{
    // No highlight, or a highlighted separator, gives no focus child, because ItemOf answers -1
    // for both.
    const int item = ItemOf(Menu()->Highlighted());
    return item >= 0 ? child(item) : nullptr;
}

QAccessible::Role CKXMenuAccessible::ItemRole(int) const
{
    return QAccessible::MenuItem;
}

QString CKXMenuAccessible::ItemName(int index) const
{
    // The words are the text before the first tab, passed through
    // CAccessibleName::WithoutMnemonic. For "&Open\tCtrl+O" that is "&Open".
    const QString words = Menu()->EntryText(EntryOf(index)).section(QLatin1Char('\t'), 0, 0);
    return CAccessibleName::WithoutMnemonic(words).trimmed();
}

QString CKXMenuAccessible::ItemShortcut(int index) const
{
    // section from field 1 keeps everything after the first tab, so "&Open\tCtrl+O" gives
    // "Ctrl+O". A text with no tab gives an empty shortcut.
    return Menu()->EntryText(EntryOf(index)).section(QLatin1Char('\t'), 1).trimmed();
}

QAccessible::State CKXMenuAccessible::ItemState(int index) const
{
    QAccessible::State state;
    const int entry = EntryOf(index);
    // An index past the items is only flagged invalid; no other state is set.
    if (entry < 0) {
        state.invalid = true;
        return state;
    }
    const CKXMenuEntry& e = Menu()->Entries()[size_t(entry)];
    // Selectable() is false for grayed entries and separators, so those entries are neither
    // focusable nor selectable.
    state.disabled = !e.Selectable();
    state.focusable = state.selectable = !state.disabled;
    state.selected = entry == Menu()->Highlighted();
    // The highlighted item counts as focused only while the menu widget itself has keyboard focus.
    state.focused = state.selected && Menu()->hasFocus();
    // A checked entry reports checkable as well. An unchecked entry reports neither.
    state.checkable = state.checked = (e.flags & CKXMenuEntry::kChecked) != 0;
    state.hasPopup = (e.flags & CKXMenuEntry::kPopup) != 0;
    return state;
}

QRect CKXMenuAccessible::ItemRect(int index) const
{
    const int entry = EntryOf(index);
    // A closed menu has no screen position. Entry rects are in menu coordinates, so only the top
    // left is mapped to global coordinates.
    if (entry < 0 || !Menu()->IsOpen())
        return {};
    const QRect r = Menu()->Entries()[size_t(entry)].rect;
    return QRect(Menu()->mapToGlobal(r.topLeft()), r.size());
}

void CKXMenuAccessible::ItemPress(int index)
{
    Menu()->Choose(EntryOf(index));
}
