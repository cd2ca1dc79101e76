// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CDisplayCheck.h"

#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

bool CDisplayCheck::Available()
{
    const std::string platform = Environment("QT_QPA_PLATFORM");
    // "offscreen", "minimal:...", "vnc" and the like draw without a display.
    const std::string name = platform.substr(0, platform.find(':'));
    if (!name.empty() && name != "xcb" && name.rfind("wayland", 0) != 0)
        return true;
    if (name != "xcb" && !Environment("WAYLAND_DISPLAY").empty())
        return true;
    if (Environment("DISPLAY").empty())
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answered = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return answered;
}

const char* CDisplayCheck::Message()
{
    return "no display: set DISPLAY, or use vtptool for work without a window";
}
