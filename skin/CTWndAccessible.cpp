// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTWndAccessible.h"

#include "skin/CAccessibleName.h"
#include "skin/CTWnd.h"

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
