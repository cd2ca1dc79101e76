// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The camera's two-axis controls for assistive technology: a slider whose
// value is its moving axis (across, or up and down when across is off),
// both axes in the value text, and increase and decrease actions that do
// what the arrow keys do.

#include <QAccessibleValueInterface>

#include "skin/CTButtonAccessible.h"

class CTXYSlider;

class CTXYSliderAccessible : public CTButtonAccessible, public QAccessibleValueInterface {
public:
    explicit CTXYSliderAccessible(CTXYSlider* slider);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    CTXYSlider* Slider() const;
    // Whether the value is y (across does not move).
    bool ValueIsY() const;
    // The key that makes the value larger, and the one that makes it smaller.
    int IncreaseKey() const;
    int DecreaseKey() const;
};
