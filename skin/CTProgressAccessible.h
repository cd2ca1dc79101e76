// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned progress bar (and the animated progress display) for assistive
// technology: a progress bar with its position in its range, read only.

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class CTProgress;

class CTProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CTProgressAccessible(CTProgress* progress);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 0; }

private:
    CTProgress* Progress() const;
};
