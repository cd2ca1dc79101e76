// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CDisplayCheck.h"

#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

static std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void CDisplayCheck::HangUp::operator()(xcb_connection_t* connection) const
{
    xcb_disconnect(connection);
}

CDisplayCheck::CDisplayCheck()
{
    const std::string platform = Environment("QT_QPA_PLATFORM");
    // "offscreen", "minimal:...", "vnc" and the like draw without a display.
    const std::string name = platform.substr(0, platform.find(':'));
    if (!name.empty() && name != "xcb" && name.rfind("wayland", 0) != 0) {
        m_available = true;
        return;
    }
    if (name != "xcb" && !Environment("WAYLAND_DISPLAY").empty()) {
        m_available = true;
        return;
    }
    if (Environment("DISPLAY").empty())
        return;
    // xcb_connect answers with a connection even when it failed; that one
    // is given back too.
    m_connection.reset(xcb_connect(nullptr, nullptr));
    m_available = m_connection && xcb_connection_has_error(m_connection.get()) == 0;
}

CDisplayCheck::~CDisplayCheck() = default;

const char* CDisplayCheck::Message()
{
    return "no display: set DISPLAY, or use vtptool for work without a window";
}
