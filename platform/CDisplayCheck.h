// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a window program can open its windows, asked before Qt is
// started (Qt ends a program it cannot give a display with an abort and
// advice about reinstalling). A platform chosen in QT_QPA_PLATFORM that
// needs no display (offscreen, minimal, vnc ...) counts as one; otherwise
// the X server named in DISPLAY must answer, or a Wayland display be named.
//
// The check keeps its X connection while it lives: an X server whose last
// client hangs up resets itself, and a program that is its only client
// would otherwise hang up just before Qt connects and find the server in
// the middle of its reset. Keep the check until the QApplication exists.

#include <memory>

struct xcb_connection_t;

class CDisplayCheck {
public:
    CDisplayCheck();
    ~CDisplayCheck();
    CDisplayCheck(const CDisplayCheck&) = delete;
    CDisplayCheck& operator=(const CDisplayCheck&) = delete;

    bool Available() const { return m_available; }
    // The one line a window program says without one.
    static const char* Message();
    // Hangs up (once Qt is connected).
    void Close() { m_connection.reset(); }

private:
    struct HangUp {
        void operator()(xcb_connection_t* connection) const;
    };
    std::unique_ptr<xcb_connection_t, HangUp> m_connection;
    bool m_available = false;
};
