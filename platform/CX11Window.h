// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Questions about a window of another program on the X display, by its X
// window id (what a screen saver is handed to draw into). Everywhere else
// (Wayland, the offscreen platform) there is no such window: the answers
// are "none".

#include <QSize>

#include <cstdint>

class CX11Window {
public:
    // The window's size now; empty when the window does not exist (any
    // more) or the display is not an X display.
    static QSize Size(uint64_t window);
    static bool Exists(uint64_t window) { return !Size(window).isEmpty(); }
};
