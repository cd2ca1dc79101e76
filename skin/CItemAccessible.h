// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One item of a control that draws its items itself (a menu's entries, the
// film strip's slots), for assistive technology. The item asks its
// container's interface (a CItemSource) for everything it says, so it is
// never out of date; it is valid while the container's widget lives.

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

class CItemSource;

class CItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // container is the interface of widget, and source is what it says.
    CItemAccessible(QWidget* widget, QAccessibleInterface* container, CItemSource* source, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<QWidget> m_widget;
    QAccessibleInterface* m_container;
    CItemSource* m_source;
    int m_index;
};
