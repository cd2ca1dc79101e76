// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CComboAccessible.h"

#include <QAccessibleActionInterface>
#include <QComboBox>

CComboAccessible::CComboAccessible(QComboBox* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
}

QString CComboAccessible::text(QAccessible::Text t) const
{
    const auto* combo = static_cast<const QComboBox*>(widget());
    switch (t) {
    // With no given name, the current choice serves as the name, as in Qt's default. The value is
    // always the current choice.
    case QAccessible::Name: return combo->accessibleName().isEmpty() ? combo->currentText() : combo->accessibleName();
    case QAccessible::Value: return combo->currentText();
    default: return QAccessibleWidget::text(t);
    }
}

QStringList CComboAccessible::actionNames() const
{
    // Show-menu is listed first, ahead of the base class's actions.
    return QStringList { QAccessibleActionInterface::showMenuAction() } << QAccessibleWidget::actionNames();
}

void CComboAccessible::doAction(const QString& actionName)
{
    // Show-menu opens the list; every other action goes to the base class.
    if (actionName == QAccessibleActionInterface::showMenuAction())
        static_cast<QComboBox*>(widget())->showPopup();
    else
        QAccessibleWidget::doAction(actionName);
}
