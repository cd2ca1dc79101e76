// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/room/CRoomTabAccessible.h"

#include <QWidget>

#include "app/room/CVTRoom.h"

CRoomTabAccessible::CRoomTabAccessible(CVTRoom* room, QAccessibleInterface* parent, QString name, QRect place)
    : m_room(room)
    , m_parent(parent)
    , m_name(std::move(name))
    , m_place(place)
{
}

bool CRoomTabAccessible::isValid() const
{
    // m_room is a QPointer, so the tab turns invalid by itself once the room is destroyed.
    return m_room != nullptr;
}

QWindow* CRoomTabAccessible::window() const
{
    return m_parent ? m_parent->window() : nullptr;
}

QString CRoomTabAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? m_name : QString();
}

QRect CRoomTabAccessible::rect() const
{
    if (!m_room)
        return {};
    // m_place is in room coordinates, so its corner is mapped to the screen on every call while
    // its size is kept.
    return QRect(m_room->mapToGlobal(m_place.topLeft()), m_place.size());
}

QAccessible::State CRoomTabAccessible::state() const
{
    QAccessible::State s;
    s.selectable = true;
    // Always selected, since it stands for the room one is in. It is invisible whenever the room
    // is gone or not visible.
    s.selected = true;
    s.invisible = !m_room || !m_room->isVisible();
    return s;
}
