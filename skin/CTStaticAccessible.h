// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned label for assistive technology: text it shows is static text
// named by that text; a label that answers clicks is a button with a press
// action (the Service room's switches read as what they show: "Interface
// sounds: on"); an image label is a graphic named by its room (the photo
// panels). A room may give a label another role ("accessibleRole") and a
// value text ("accessibleValue"), and a list its items' names
// ("accessibleItems", a string list) with the current one
// ("accessibleCurrent", from 0), as the film strip does.

#include <QAccessibleWidget>

#include "skin/CItemSource.h"

class CTStatic;

class CTStaticAccessible : public QAccessibleWidget, public CItemSource {
public:
    explicit CTStaticAccessible(CTStatic* label);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    int ItemCount() const override;
    QAccessible::Role ItemRole(int) const override { return QAccessible::ListItem; }
    QString ItemName(int index) const override;
    QAccessible::State ItemState(int index) const override;
    QRect ItemRect(int index) const override;
    bool ItemPressable(int) const override { return false; }
    void ItemPress(int) override {}

private:
    CTStatic* Label() const;
    QStringList Items() const;
    int Current() const;
};
