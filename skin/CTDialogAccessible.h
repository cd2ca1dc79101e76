// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned dialog for assistive technology: a dialog named by its title;
// a message box is an alert whose description is its message, so a screen
// reader says what happened as the box opens.

#include <QAccessibleWidget>

class CTDialog;

class CTDialogAccessible : public QAccessibleWidget {
public:
    explicit CTDialogAccessible(CTDialog* dialog);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;

private:
    CTDialog* Dialog() const;
};
