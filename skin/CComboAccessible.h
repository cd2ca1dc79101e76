// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A named combo box for assistive technology: Qt's own reads a combo box's
// current choice as its name ("24 Bit"); this one says the name it was
// given ("Colours"; its choice while it has none) and the choice as its
// value, and opens its list. For combo boxes that cannot be typed in.

#include <QAccessibleWidget>

class QComboBox;

class CComboAccessible : public QAccessibleWidget {
public:
    explicit CComboAccessible(QComboBox* combo);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};
