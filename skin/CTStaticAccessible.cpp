// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTStaticAccessible.h"

#include <QVariant>

#include "skin/CAccessibleName.h"
#include "skin/CTStatic.h"

CTStaticAccessible::CTStaticAccessible(CTStatic* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

CTStatic* CTStaticAccessible::Label() const
{
    return static_cast<CTStatic*>(widget());
}

QAccessible::Role CTStaticAccessible::role() const
{
    const CTStatic* label = Label();
    const QVariant given = label->property("accessibleRole");
    if (given.isValid())
        return QAccessible::Role(given.toInt());
    if (label->HasImage() || (label->Text().empty() && !label->accessibleName().isEmpty() && !label->Notifies()))
        return QAccessible::Graphic;
    return label->Notifies() ? QAccessible::Button : QAccessible::StaticText;
}

QString CTStaticAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: return CAccessibleName::Of(Label());
    case QAccessible::Description: return CAccessibleName::DescriptionOf(Label());
    case QAccessible::Value: return Label()->property("accessibleValue").toString();
    default: return QAccessibleWidget::text(t);
    }
}

QStringList CTStaticAccessible::actionNames() const
{
    QStringList names;
    if (Label()->Notifies() && Label()->isEnabled())
        names << pressAction();
    return names << QAccessibleWidget::actionNames();
}

void CTStaticAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() && Label()->isEnabled())
        Label()->ClickSelf();
    else
        QAccessibleWidget::doAction(actionName);
}
