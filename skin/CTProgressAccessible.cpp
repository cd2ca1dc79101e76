// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTProgressAccessible.h"

#include "skin/CAccessibleName.h"
#include "skin/CTProgress.h"

CTProgressAccessible::CTProgressAccessible(CTProgress* progress)
    : QAccessibleWidget(progress, QAccessible::ProgressBar)
{
}

CTProgress* CTProgressAccessible::Progress() const
{
    // The widget is the CTProgress handed to the constructor, which is what this downcast expects.
    return static_cast<CTProgress*>(widget());
}

QString CTProgressAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: return CAccessibleName::Of(Progress());
    case QAccessible::Description: return CAccessibleName::DescriptionOf(Progress());
    case QAccessible::Value: {
        const CTProgress* p = Progress();
        const int span = p->GetMax() - p->GetMin();
        // Reported as a whole percentage of the range, rounded down: range 0..200 at position 50
        // gives 25 %. A span of zero or less reads 0 %.
        const int percent = span > 0 ? (p->GetPos() - p->GetMin()) * 100 / span : 0;
        return QStringLiteral("%1 %").arg(percent);
    }
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State CTProgressAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // The position is changed only by the program, never through assistive technology, which
    // matches the empty setCurrentValue.
    s.readOnly = true;
    return s;
}

void* CTProgressAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // Answering for ValueInterface lets assistive technology read the raw position, minimum and
    // maximum given below.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QVariant CTProgressAccessible::currentValue() const
{
    return Progress()->GetPos();
}

QVariant CTProgressAccessible::maximumValue() const
{
    return Progress()->GetMax();
}

QVariant CTProgressAccessible::minimumValue() const
{
    return Progress()->GetMin();
}
