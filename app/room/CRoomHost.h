// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a room asks of the window it lives in. The main window implements
// it; rooms, the project's file commands and the exports see only this, so
// they sit below the main window that makes them.

#include <string>

class CRecentFiles;
class CStatusLine;

class CRoomHost {
public:
    virtual ~CRoomHost() = default;

    // The projects opened lately (null while none are kept).
    virtual CRecentFiles* RecentFiles() const = 0;
    // The line in the bottom strip that says what was just done.
    virtual CStatusLine* Status() const = 0;
    // Asks for another room once the present event is done.
    virtual void RequestRoom(const std::string& roomName) = 0;
    // F1: the current room's help overlay.
    virtual void ShowHelpOverlay() = 0;
    virtual void Minimize() = 0;
    // Closes the program's window, asking first as closing always does.
    virtual void CloseWindow() = 0;
};
