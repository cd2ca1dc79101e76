// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CRoomTable.h"

#include <QString>

#include "app/head/CHeadRoom.h"
#include "app/service/CServiceRoom.h"
#include "app/ziruruz/CZiruruzRoom.h"

// One instantiation per room class gives the table plain function pointers.
template <class Room>
static std::unique_ptr<CVTRoom> Make(const CRoomContext& context)
{
    return std::make_unique<Room>(context);
}

// Find searches in this order; the code letters feed TransitionName.
static const CRoomKind kRooms[] = {
    { "HeadRoom", 'h', true, &Make<CHeadRoom> },
    { "ZiruruzRoom", 'l', true, &Make<CZiruruzRoom> },
    { "ServiceRoom", 'p', false, &Make<CServiceRoom> },
};

const CRoomKind* CRoomTable::Find(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    for (const CRoomKind& kind : kRooms) {
        // Case does not matter: "headroom" finds HeadRoom.
        if (wanted.compare(QLatin1String(kind.name), Qt::CaseInsensitive) == 0)
            return &kind;
    }
    return nullptr;
}

std::string CRoomTable::TransitionName(char from, char to)
{
    // From 'h' to 'p' gives "htpf".
    return std::string(1, from) + "t" + std::string(1, to) + "f";
}

std::string CRoomTable::ClipFileName(const std::string& transition, int quality)
{
    switch (quality) {
    case 0: return transition + "_xlo.vta";
    case 1: return transition + "_low.vta";
    case 2: return transition + "_med.vta";
    // Qualities other than 0 to 2 use the bare transition name as the file name, with no suffix or
    // extension.
    default: return transition;
    }
}
