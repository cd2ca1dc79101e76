// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTSliderAccessible.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

#include "skin/CAccessibleName.h"
#include "skin/CTMessageTarget.h"
#include "skin/CTSlider.h"

// The slider is passed in here, so widget() is always a CTSlider and Slider() can cast it back
// without a check.
CTSliderAccessible::CTSliderAccessible(CTSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider)
{
}

CTSlider* CTSliderAccessible::Slider() const
{
    return static_cast<CTSlider*>(widget());
}

QString CTSliderAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: return CAccessibleName::Of(Slider());
    case QAccessible::Description: return CAccessibleName::DescriptionOf(Slider());
    // The value as text is the slider's position in range units, the same number that currentValue
    // returns.
    case QAccessible::Value: return QString::number(Slider()->GetPos());
    default: return QAccessibleWidget::text(t);
    }
}

void* CTSliderAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // Assistive tools reach the value, range and step size only through this cast; other interface
    // types go to the base widget.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QStringList CTSliderAccessible::actionNames() const
{
    QStringList names;
    if (Slider()->isEnabled())
        names << increaseAction() << decreaseAction();
    return names << QAccessibleWidget::actionNames();
}

void CTSliderAccessible::doAction(const QString& actionName)
{
    const bool up = actionName == increaseAction();
    if (!up && actionName != decreaseAction())
        return QAccessibleWidget::doAction(actionName);
    // Both actions are sent to the slider as a Right or Left key press, so they move one step and
    // notify the owner just as the arrow keys do.
    QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(Slider(), &press);
}

QVariant CTSliderAccessible::currentValue() const
{
    return Slider()->GetPos();
}

void CTSliderAccessible::setCurrentValue(const QVariant& value)
{
    CTSlider* slider = Slider();
    // A value outside the range is clamped rather than refused: with a range of 0 to 100, a
    // request for 150 becomes 100.
    const int wanted = std::clamp(value.toInt(), slider->GetMin(), slider->GetMax());
    // A disabled slider, a drag in progress or an unchanged value leaves the slider alone, and the
    // owner is not notified.
    if (!slider->isEnabled() || slider->IsDragging() || wanted == slider->GetPos())
        return;
    slider->SetPos(wanted, true);
    CTMessageTarget::SendSliderChanged(slider->Owner(), slider);
}

QVariant CTSliderAccessible::maximumValue() const
{
    return Slider()->GetMax();
}

QVariant CTSliderAccessible::minimumValue() const
{
    return Slider()->GetMin();
}

QVariant CTSliderAccessible::minimumStepSize() const
{
    return 1;
}
