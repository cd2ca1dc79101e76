// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WM_T_SWITCHROOM, the one posted message: the main window switches to
// the named room once the event loop delivers it, after the control that
// asked has finished its own handling.

#include <QEvent>
#include <string>

#include "skin/CTMessageTarget.h"

class CTSwitchRoomEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(int(QEvent::User) + int(WM_T_SWITCHROOM));

    explicit CTSwitchRoomEvent(std::string room)
        : QEvent(kType)
        , m_room(std::move(room))
    {
    }

    const std::string& Room() const { return m_room; }

private:
    std::string m_room;
};
