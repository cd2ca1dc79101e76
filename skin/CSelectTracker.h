// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The crop rectangle of the photo dialog: dragged by its eight handles or
// moved from inside, always kept inside a bounding rectangle (the photo),
// at least a minimum size and, when set, at a fixed aspect ratio
// (width / height; a magnitude below 0.009 means free).

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QSize>

class CSelectTracker {
public:
    enum Handle : int {
        kNone = -1,
        kTopLeft = 0,
        kTopRight = 1,
        kBottomRight = 2,
        kBottomLeft = 3,
        kTop = 4,
        kRight = 5,
        kBottom = 6,
        kLeft = 7,
        kMove = 8,
    };
    static constexpr int kHandleSize = 7;

    void SetRect(const QRect& rect) { m_rect = rect; }
    void SetBounds(const QRect& bounds) { m_bounds = bounds; }
    // The sign of ratio is ignored.
    void SetAspectRatio(double ratio) { m_ratio = ratio; }
    void SetMinSize(QSize size) { m_minSize = size; }
    const QRect& Rect() const { return m_rect; }

    // The handle (or kMove inside, kNone outside) under point.
    int HitTest(QPoint point) const;
    // The cursor over a handle: diagonal, vertical or horizontal sizing;
    // inside, the program's move cursor.
    static QCursor CursorFor(int handle);

    // A drag: Begin at a handle and point, DragTo each new point.
    void Begin(int handle, QPoint point);
    void DragTo(QPoint point);
    void End() { m_handle = kNone; }
    int Dragged() const { return m_handle; }

    // The rectangle start becomes when handle moves by delta.
    static QRect Adjust(const QRect& start, int handle, QPoint delta, const QRect& bounds, double ratio,
                        QSize minSize);

private:
    QRect m_rect;
    QRect m_bounds;
    QRect m_start;
    QPoint m_from;
    double m_ratio = 0;
    QSize m_minSize { 8, 8 };
    int m_handle = kNone;
};
