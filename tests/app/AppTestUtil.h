// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small container for the program's tests: the texts the frame looks up
// and, when asked, a record per room, compiled with the skin tests' helpers.

#include <QImage>

#include <memory>
#include <string>

#include "container/CXRFile.h"
#include "tests/skin/SkinTestUtil.h"

namespace apptest {

using skintest::Scratch;
using skintest::ScratchDir;

// A container; with rooms, "HeadRoom" and "ZiruruzRoom" have records and
// pictures ("ServiceRoom" is left out, so its plain frame shows).
inline std::unique_ptr<CXRFile> MakeContainer(bool rooms)
{
    std::string manifest = "text IDS_VT_ERROR stored value=\"Vultora - Error\"\n";
    if (rooms) {
        skintest::WriteSolidPng("room.png", 800, 600, qRgba(40, 80, 120, 255));
        manifest += "dib RoomBack stored file=room.png\n"
                    "wnd HeadRoom stored text=\"\" title=\"Head\" rect=0,0,800,600 images=RoomBack\n"
                    "wnd ZiruruzRoom stored text=\"\" title=\"Ziruruz\" rect=0,0,800,600 images=RoomBack\n"
                    "wnd HR3DWnd stored text=\"\" title=\"\" rect=20,30,453,331\n";
    }
    auto file = std::make_unique<CXRFile>();
    if (!skintest::Compile(rooms ? "rooms" : "plain", manifest, *file))
        return nullptr;
    return file;
}

} // namespace apptest
