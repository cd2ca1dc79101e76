// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table of rooms: names, one-letter codes, which show the 3D window,
// and how a room is made. Also the names of the transition clips between
// two rooms.

#include <QString>

#include <memory>
#include <string>

#include "app/room/CRoomContext.h"

class CVTRoom;

struct CRoomKind {
    const char* name;  // "HeadRoom"
    char code;         // 'h'
    bool shows3D;
    std::unique_ptr<CVTRoom> (*make)(const CRoomContext& context);
};

class CRoomTable {
public:
    // The room of that name, compared without regard to case; null for none.
    static const CRoomKind* Find(const std::string& name);
    // "htlf" for the way from the Head room to the Ziruruz room.
    static std::string TransitionName(char from, char to);
    // The clip's file name for a quality: "_xlo.vta" (0), "_low.vta" (1),
    // "_med.vta" (2) appended; any other quality appends nothing.
    static std::string ClipFileName(const std::string& transition, int quality);
};
