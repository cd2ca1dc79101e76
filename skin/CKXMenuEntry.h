// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One entry of a skinned pop-up menu: its command, flags, caption key and
// where the layout put it.

#include <QRect>

#include <memory>
#include <string>

#include "image/CKXDib.h"

struct CKXMenuEntry {
    // Flags of an entry.
    enum Flag : int {
        kGrayed = 0x1,
        kBitmap = 0x4,
        kChecked = 0x8,
        kPopup = 0x10,
        kColumnBreak = 0x20,
        kSeparator = 0x800,
    };

    int id = 0;
    int flags = 0;
    std::string caption;  // a container text key, or the text itself
    char accelerator = 0; // after the last '&' of the shown text, lower case
    std::shared_ptr<CKXDib> bitmap;
    bool highlight = false;
    QRect rect;

    bool Selectable() const { return !(flags & (kGrayed | kSeparator)); }
};
