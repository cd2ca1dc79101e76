// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A room for assistive technology: a pane named as its selector's tip
// calls it ("Head room"), whose children are its controls and, last, the
// tab of the room itself (CRoomTabAccessible), so the three rooms' tabs are
// all in the tree.

#include "skin/CTWndAccessible.h"

class CVTRoom;

class CRoomAccessible : public CTWndAccessible {
public:
    explicit CRoomAccessible(CVTRoom* room);
    ~CRoomAccessible() override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    CVTRoom* Room() const;
    // The tab's interface, made and registered on first use.
    QAccessibleInterface* Tab() const;

    mutable QAccessible::Id m_tab = 0;
};
