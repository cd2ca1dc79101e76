// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a control that draws its items itself tells assistive technology of
// them (index counts from 0), and the items' interfaces (CItemAccessible),
// made on first use and kept until the source goes.

#include <QAccessible>
#include <QRect>
#include <QString>

#include <vector>

class QWidget;

class CItemSource {
public:
    virtual ~CItemSource();

    virtual int ItemCount() const = 0;
    virtual QAccessible::Role ItemRole(int index) const = 0;
    virtual QString ItemName(int index) const = 0;
    // The key that chooses it ("Ctrl+S"); empty when none.
    virtual QString ItemShortcut(int) const { return {}; }
    virtual QAccessible::State ItemState(int index) const = 0;
    // On the screen (global); empty when the item is not shown.
    virtual QRect ItemRect(int index) const = 0;
    // Whether a press chooses it, and the press itself (as a click).
    virtual bool ItemPressable(int) const { return true; }
    virtual void ItemPress(int index) = 0;

protected:
    // The interface of item index of widget, whose interface is container.
    QAccessibleInterface* Item(QWidget* widget, QAccessibleInterface* container, int index) const;
    // Its index, or -1 when item is none of these.
    int IndexOfItem(const QAccessibleInterface* item) const;

private:
    mutable std::vector<QAccessible::Id> m_items;
};
