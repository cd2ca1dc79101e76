// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a window program can open its windows, asked before Qt is
// started (Qt ends a program it cannot give a display with an abort and
// advice about reinstalling). A platform chosen in QT_QPA_PLATFORM that
// needs no display (offscreen, minimal, vnc ...) counts as one; otherwise
// the X server named in DISPLAY must answer, or a Wayland display be named.

#include <string>

class CDisplayCheck {
public:
    static bool Available();
    // The one line a window program says without one.
    static const char* Message();
};
