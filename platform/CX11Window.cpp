// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CX11Window.h"

#include <QGuiApplication>

#include <cstdlib>

#include <xcb/xcb.h>

QSize CX11Window::Size(uint64_t window)
{
    if (window == 0 || window > 0xFFFFFFFFu)
        return QSize();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return QSize();
    // A missing window comes back as an error, not as an event for Qt.
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_window_t(window)), &error);
    std::free(error);
    if (!reply)
        return QSize();
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}
