// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cursors of the window system made from the program's own descriptions:
// monochrome pictures (the hair brushes' outlines) and the cursors of the
// hint drags.

#include <QCursor>

#include "face/CHint.h"

struct CCursorShape;

class CCursorFactory {
public:
    // Black where the shape is black, transparent elsewhere; the arrow for
    // an empty shape.
    static QCursor FromShape(const CCursorShape& shape);
    // Four-way arrows over a point, the grabbing hand while an outline is
    // moved, the arrow otherwise.
    static QCursor ForDrag(CHint::DragCursor cursor);
};
