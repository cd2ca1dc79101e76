// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CItemAccessible.h"

#include <QWindow>

#include "skin/CItemSource.h"

CItemAccessible::CItemAccessible(QWidget* widget, QAccessibleInterface* container, CItemSource* source, int index)
    : m_widget(widget)
    , m_container(container)
    , m_source(source)
    , m_index(index)
{
}

bool CItemAccessible::isValid() const
{
    // Validity follows only the widget. The QPointer becomes null once the widget is destroyed,
    // and every other method checks it before touching m_source.
    return !m_widget.isNull();
}

QWindow* CItemAccessible::window() const
{
    return m_widget ? m_widget->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CItemAccessible::parent() const
{
    // Once the widget is gone the item reports no parent, so a screen reader cannot walk back into
    // a destroyed container.
    return m_widget ? m_container : nullptr;
}

QString CItemAccessible::text(QAccessible::Text t) const
{
    if (!m_widget)
        return {};
    switch (t) {
    case QAccessible::Name: return m_source->ItemName(m_index);
    case QAccessible::Accelerator: return m_source->ItemShortcut(m_index);
    default: return {};
    }
}

QRect CItemAccessible::rect() const
{
    return m_widget ? m_source->ItemRect(m_index) : QRect();
}

QAccessible::Role CItemAccessible::role() const
{
    return m_widget ? m_source->ItemRole(m_index) : QAccessible::NoRole;
}

QAccessible::State CItemAccessible::state() const
{
    QAccessible::State state;
    // A dead widget yields a state with only invalid set, and the source is not asked.
    if (!m_widget) {
        state.invalid = true;
        return state;
    }
    state = m_source->ItemState(m_index);
    // The source's state is kept as it is, and invisible is added whenever the whole widget is
    // hidden, whatever the source says.
    if (!m_widget->isVisible())
        state.invisible = true;
    return state;
}

void* CItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface is offered. The static_cast picks the matching base of this class,
    // which has two bases.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList CItemAccessible::actionNames() const
{
    // There are no actions while the widget is gone, while the item is disabled, or when the
    // source says a press does nothing.
    if (!m_widget || m_source->ItemState(m_index).disabled || !m_source->ItemPressable(m_index))
        return {};
    return { pressAction() };
}

void CItemAccessible::doAction(const QString& actionName)
{
    // Going through actionNames repeats its checks, so a disabled or unpressable item ignores the
    // request.
    if (actionName == pressAction() && actionNames().contains(actionName))
        m_source->ItemPress(m_index);
}

QStringList CItemAccessible::keyBindingsForAction(const QString& actionName) const
{
    // Only the press action has a key binding, which is the source's shortcut; an empty shortcut
    // gives an empty list.
    const QString key = m_widget && actionName == pressAction() ? m_source->ItemShortcut(m_index) : QString();
    return key.isEmpty() ? QStringList() : QStringList { key };
}
