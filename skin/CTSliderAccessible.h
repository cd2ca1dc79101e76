// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned one-axis slider for assistive technology: a slider with its
// value and range; a value set from outside moves the knob and tells the
// owner, as a drag does.

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class CTSlider;

class CTSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CTSliderAccessible(CTSlider* slider);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    CTSlider* Slider() const;
};
