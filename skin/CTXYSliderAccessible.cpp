// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTXYSliderAccessible.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>

#include "skin/CTMessageTarget.h"
#include "skin/CTXYSlider.h"

// Shows the two-axis slider to assistive technology as a one-value slider. The value is y when the
// key step has no x part, otherwise x; the Value text shows both when both steps are set. The
// increase and decrease actions send the slider the arrow key that moves that value, so they clamp
// and notify as a key does, while setCurrentValue sets the value directly and tells the parent
// itself.
CTXYSliderAccessible::CTXYSliderAccessible(CTXYSlider* slider)
    : CTButtonAccessible(slider)
{
}

CTXYSlider* CTXYSliderAccessible::Slider() const
{
    return static_cast<CTXYSlider*>(widget());
}

bool CTXYSliderAccessible::ValueIsY() const
{
    return Slider()->KeyStep().x() == 0;
}

// A negative step turns the key round: with step (0, -2), Up raises y.
int CTXYSliderAccessible::IncreaseKey() const
{
    const QPoint step = Slider()->KeyStep();
    if (ValueIsY())
        return step.y() >= 0 ? Qt::Key_Down : Qt::Key_Up;
    return step.x() >= 0 ? Qt::Key_Right : Qt::Key_Left;
}

int CTXYSliderAccessible::DecreaseKey() const
{
    switch (IncreaseKey()) {
    case Qt::Key_Down: return Qt::Key_Up;
    case Qt::Key_Up: return Qt::Key_Down;
    case Qt::Key_Right: return Qt::Key_Left;
    // default stands for Key_Left, the one case left.
    default: return Qt::Key_Right;
    }
}

QAccessible::Role CTXYSliderAccessible::role() const
{
    return QAccessible::Slider;
}

QAccessible::State CTXYSliderAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Shown as pressed for as long as a drag lasts.
    s.pressed = Slider()->IsDragging();
    return s;
}

QString CTXYSliderAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Value)
        return CTButtonAccessible::text(t);
    const CTXYSlider* slider = Slider();
    if (slider->KeyStep().x() == 0)
        return QString::number(slider->GetY());
    if (slider->KeyStep().y() == 0)
        return QString::number(slider->GetX());
    // With both steps set, x 30 and y 70 read as "30, 70"; currentValue still gives only x.
    return QStringLiteral("%1, %2").arg(slider->GetX()).arg(slider->GetY());
}

void* CTXYSliderAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return CTButtonAccessible::interface_cast(t);
}

QStringList CTXYSliderAccessible::actionNames() const
{
    QStringList names;
    // Increase and decrease are offered only while the slider is enabled, ahead of the base
    // actions.
    if (Slider()->isEnabled())
        names << increaseAction() << decreaseAction();
    return names << QAccessibleWidget::actionNames();
}

void CTXYSliderAccessible::doAction(const QString& actionName)
{
    int key = 0;
    if (actionName == increaseAction())
        key = IncreaseKey();
    else if (actionName == decreaseAction())
        key = DecreaseKey();
    if (!key)
        return QAccessibleWidget::doAction(actionName);
    // Goes through keyPressEvent, which clamps, ignores the key during a drag and tells the
    // parent.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(Slider(), &press);
}

QStringList CTXYSliderAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == increaseAction())
        return { QKeySequence(IncreaseKey()).toString(QKeySequence::NativeText) };
    if (actionName == decreaseAction())
        return { QKeySequence(DecreaseKey()).toString(QKeySequence::NativeText) };
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

QVariant CTXYSliderAccessible::currentValue() const
{
    return ValueIsY() ? Slider()->GetY() : Slider()->GetX();
}

void CTXYSliderAccessible::setCurrentValue(const QVariant& value)
{
    CTXYSlider* slider = Slider();
    if (!slider->isEnabled())
        return;
    // With range 0..100, 150 becomes 100; a value equal to the current one changes nothing and
    // sends nothing.
    const int wanted = std::clamp(value.toInt(), minimumValue().toInt(), maximumValue().toInt());
    if (wanted == currentValue().toInt())
        return;
    if (ValueIsY())
        slider->SetY(wanted);
    else
        slider->SetX(wanted);
    // SetX and SetY do not notify, so the parent is told here.
    CTMessageTarget::SendXYChanged(slider->parentWidget(), slider);
}

QVariant CTXYSliderAccessible::maximumValue() const
{
    return ValueIsY() ? Slider()->MaxY() : Slider()->MaxX();
}

QVariant CTXYSliderAccessible::minimumValue() const
{
    return ValueIsY() ? Slider()->MinY() : Slider()->MinX();
}

QVariant CTXYSliderAccessible::minimumStepSize() const
{
    const QPoint step = Slider()->KeyStep();
    // A negative key step still reports a positive step size.
    return std::abs(ValueIsY() ? step.y() : step.x());
}
