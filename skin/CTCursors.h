// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own cursors, drawn here rather than shipped as files:
// 137 the four-way move cursor of trackers and handles, 157 the pointing
// hand over clickable labels.

#include <QCursor>

class CTCursors {
public:
    enum Id : int { kMove = 137, kHand = 157 };
    // The arrow cursor for an unknown id.
    static QCursor Cursor(int id);
};
