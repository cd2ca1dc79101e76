// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What assistive technology learns of a skinned button: a push button, a
// radio button when it belongs to a radio group (checked while held), a
// toggle button when it has several picture sets (checked in any set but
// the first), or the role its room gave it (the "accessibleRole" property,
// as for the room selectors' page tabs); its name (CAccessibleName), its
// mnemonic and its press action.

#include <QAccessibleWidget>

class CTButton;

class CTButtonAccessible : public QAccessibleWidget {
public:
    explicit CTButtonAccessible(CTButton* button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

protected:
    CTButton* Button() const;
};
