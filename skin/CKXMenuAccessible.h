// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned pop-up menu for assistive technology: a pop-up menu named after
// the control it was opened from, whose items are its entries (separators
// left out) with their words, key, greyed and checked states, the
// highlighted one focused. Its parent is the owner it opened over, whose
// interface lists it while it is open (CTWndAccessible).

#include <QAccessibleWidget>

#include "skin/CItemSource.h"

class CKXMenu;

class CKXMenuAccessible : public QAccessibleWidget, public CItemSource {
public:
    explicit CKXMenuAccessible(CKXMenu* menu);

    QString text(QAccessible::Text t) const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    int ItemCount() const override;
    QAccessible::Role ItemRole(int index) const override;
    QString ItemName(int index) const override;
    QString ItemShortcut(int index) const override;
    QAccessible::State ItemState(int index) const override;
    QRect ItemRect(int index) const override;
    void ItemPress(int index) override;

private:
    CKXMenu* Menu() const;
    // The entry of item index (separators are no items), -1 when none.
    int EntryOf(int index) const;
    int ItemOf(int entry) const;
};
