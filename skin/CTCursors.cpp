// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every cursor is drawn on a 32 by 32 canvas.
constexpr int kSize = 32;

QPixmap Canvas()
{
    QPixmap pixmap(kSize, kSize);
    // The transparent fill means only the drawn shape shows; everything outside the path is
    // invisible.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void Outline(QPainter& painter, const QPainterPath& path)
{
    // Antialiasing is off so the shape gets a hard one-pixel black edge with no grey fringe.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

// A hand with the index finger pointing up; the hot spot is its tip.
QCursor Hand()
{
    QPixmap pixmap = Canvas();
    QPainter painter(&pixmap);
    QPainterPath path;
    // The outline starts at the fingertip and runs down the finger's right side, around the
    // knuckles and wrist, out to the thumb at the left, and back up the finger's left side at x =
    // 8.
    path.moveTo(9, 1);
    path.lineTo(11, 1);
    path.lineTo(12, 2);
    path.lineTo(12, 10);
    path.lineTo(19, 11);
    path.lineTo(21, 13);
    path.lineTo(21, 20);
    path.lineTo(18, 25);
    path.lineTo(9, 25);
    path.lineTo(3, 16);
    path.lineTo(4, 14);
    path.lineTo(6, 14);
    path.lineTo(8, 16);
    path.lineTo(8, 2);
    path.closeSubpath();
    Outline(painter, path);
    // These strokes use the outline pen after the fill, so they stay black over the white hand.
    painter.drawLine(15, 11, 15, 15);
    painter.drawLine(18, 12, 18, 15);
    painter.end();
    // The hot spot (10, 1) is the middle of the fingertip's top edge, which runs from x = 9 to 11.
    return QCursor(pixmap, 10, 1);
}

// Four arrows around a cross; the hot spot is the centre.
QCursor Move()
{
    QPixmap pixmap = Canvas();
    QPainter painter(&pixmap);
    QPainterPath path;
    // Each arrow tip lies 14 from c, so the tips fall at 1 and 29, inside the canvas; shafts are 4
    // wide and arrowheads reach 5 either side of the axis.
    const int c = 15;
    path.moveTo(c, 1);
    path.lineTo(c + 5, 6);
    path.lineTo(c + 2, 6);
    path.lineTo(c + 2, c - 2);
    path.lineTo(c + 9, c - 2);
    path.lineTo(c + 9, c - 5);
    path.lineTo(c + 14, c);
    path.lineTo(c + 9, c + 5);
    path.lineTo(c + 9, c + 2);
    path.lineTo(c + 2, c + 2);
    path.lineTo(c + 2, c + 9);
    path.lineTo(c + 5, c + 9);
    path.lineTo(c, c + 14);
    path.lineTo(c - 5, c + 9);
    path.lineTo(c - 2, c + 9);
    path.lineTo(c - 2, c + 2);
    path.lineTo(c - 9, c + 2);
    path.lineTo(c - 9, c + 5);
    path.lineTo(c - 14, c);
    path.lineTo(c - 9, c - 5);
    path.lineTo(c - 9, c - 2);
    path.lineTo(c - 2, c - 2);
    path.lineTo(c - 2, 6);
    path.lineTo(c - 5, 6);
    path.closeSubpath();
    Outline(painter, path);
    painter.end();
    return QCursor(pixmap, c, c);
}

} // namespace

QCursor CTCursors::Cursor(int id)
{
    // Each call draws a new pixmap, so a caller that uses a cursor often can keep the returned
    // QCursor.
    switch (id) {
    case kMove:
        return Move();
    case kHand:
        return Hand();
    default:
        return QCursor(Qt::ArrowCursor);
    }
}
