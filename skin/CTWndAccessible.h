// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned window that is no control (a room, a panel) for assistive
// technology: a pane named by what its owner called it or its caption.

#include <QAccessibleWidget>

class CTWnd;

class CTWndAccessible : public QAccessibleWidget {
public:
    explicit CTWndAccessible(CTWnd* window, QAccessible::Role role = QAccessible::Pane);

    QString text(QAccessible::Text t) const override;
    // Its controls and, while one is open over it, its pop-up menu last.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
};
