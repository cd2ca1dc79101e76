// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/qt/CCursorFactory.h"

#include <QBitmap>
#include <QImage>

#include "face/CCursorShape.h"

QCursor CCursorFactory::FromShape(const CCursorShape& shape)
{
    // Only a shape with a positive size and exactly width × height entries in black is drawn; a 16
    // × 16 shape needs 256 entries, and any other count gives the arrow.
    if (shape.width <= 0 || shape.height <= 0
        || shape.black.size() != size_t(shape.width) * size_t(shape.height))
        return QCursor(Qt::ArrowCursor);
    // Index 1 is colour1 of a bitmap: black in the picture, opaque in the
    // mask.
    QImage picture(shape.width, shape.height, QImage::Format_MonoLSB);
    picture.setColor(0, qRgb(255, 255, 255));
    picture.setColor(1, qRgb(0, 0, 0));
    // Every pixel starts as index 0, white and transparent, so only the pixels the loop marks
    // become black.
    picture.fill(0);
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            if (shape.IsBlack(x, y))
                picture.setPixel(x, y, 1);
    const QBitmap bitmap = QBitmap::fromImage(picture);
    // The one bitmap serves as both picture and mask, so index-1 pixels are opaque black and the
    // rest are transparent; the hotspot is passed through as the shape gives it.
    return QCursor(bitmap, bitmap, shape.hotX, shape.hotY);
}

QCursor CCursorFactory::ForDrag(CHint::DragCursor cursor)
{
    switch (cursor) {
    case CHint::DragCursor::SizeAll:
        return QCursor(Qt::SizeAllCursor);
    case CHint::DragCursor::Move:
        return QCursor(Qt::ClosedHandCursor);
    default:
        // Any other drag value gets the plain arrow.
        return QCursor(Qt::ArrowCursor);
    }
}
