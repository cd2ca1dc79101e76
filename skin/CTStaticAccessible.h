// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned label for assistive technology: text it shows is static text
// named by that text; a label that answers clicks is a button with a press
// action (the Service room's switches read as what they show: "Interface
// sounds: on"); an image label is a graphic named by its room (the photo
// panels). A room may give a label another role ("accessibleRole") and a
// value text ("accessibleValue"), as the film strip does.

#include <QAccessibleWidget>

class CTStatic;

class CTStaticAccessible : public QAccessibleWidget {
public:
    explicit CTStaticAccessible(CTStatic* label);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    CTStatic* Label() const;
};
