// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTWndAccessible.h"

#include "skin/CAccessibleName.h"
#include "skin/CKXMenu.h"
#include "skin/CTWnd.h"

// Presents a skinned window to assistive technology with the name and description CAccessibleName
// gives it, and adds a pop-up menu open over it as one more child after the widget's own.
// childCount, child and indexOfChild each ask CKXMenu::OpenOver afresh, so the menu sits at index
// n, n being the base class's count, only while it is open.
CTWndAccessible::CTWndAccessible(CTWnd* window, QAccessible::Role role)
    : QAccessibleWidget(window, role)
{
}

QString CTWndAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: return CAccessibleName::Of(widget());
    case QAccessible::Description: return CAccessibleName::DescriptionOf(widget());
    default: return QAccessibleWidget::text(t);
    }
}

int CTWndAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + (CKXMenu::OpenOver(widget()) ? 1 : 0);
}

QAccessibleInterface* CTWndAccessible::child(int index) const
{
    if (index == QAccessibleWidget::childCount()) {
        if (CKXMenu* menu = CKXMenu::OpenOver(widget()))
            return QAccessible::queryAccessibleInterface(menu);
    }
    return QAccessibleWidget::child(index);
}

int CTWndAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    CKXMenu* menu = CKXMenu::OpenOver(widget());
    if (menu && child && child->object() == menu)
        return QAccessibleWidget::childCount();
    return QAccessibleWidget::indexOfChild(child);
}
