// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/photos/CPhotoView.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/photos/CPhotoEdit.h"
#include "image/FitRect.h"
#include "image/qt/CDibPainter.h"

// The side of a checkerboard square behind removed background.
static constexpr int kChecker = 8;

CPhotoView::CPhotoView(CPhotoEdit& edit, QWidget* parent)
    : QWidget(parent)
    , m_edit(edit)
{
    // With tracking off, mouseMoveEvent arrives only while a button is held, so the drag code
    // below runs only during a press.
    setMouseTracking(false);
    setMinimumSize(320, 240);
}

void CPhotoView::SetTool(Tool tool)
{
    m_tool = tool;
    setCursor(tool == Tool::Crop ? Qt::CrossCursor : tool == Tool::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

// The photo with its removed background clear, so the view's checkerboard
// shows through there (the mask colour itself is never shown: a photo may
// have it in its own background).
static QImage ShownPhoto(const CKXDib& photo)
{
    QImage shown = CDibPainter::ToQImage(photo, false).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < shown.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            row[x] = (row[x] & 0xffffff) == 0xff00ff ? 0 : (row[x] | 0xff000000u);
    }
    return shown;
}

void CPhotoView::Refresh()
{
    // m_shown is a converted copy, so it must be rebuilt here after every change to the photo.
    // Otherwise painting shows the old picture.
    m_shown = m_edit.HasPhoto() ? ShownPhoto(m_edit.Photo()) : QImage();
    setEnabled(m_edit.HasPhoto());
    update();
}

QRect CPhotoView::PhotoRect() const
{
    if (m_shown.isNull())
        return {};
    // The photo is fitted within a 4-pixel margin of the view. The result is then shifted by that
    // margin on the left and top.
    const CRect r = FitRect(CRect{0, 0, m_shown.width(), m_shown.height()}, CRect{4, 4, width() - 4, height() - 4});
    return QRect(r.left + 4, r.top + 4, r.Width(), r.Height());
}

QPoint CPhotoView::ToPhoto(const QPoint& p) const
{
    const QRect r = PhotoRect();
    if (r.isEmpty())
        return {};
    // Each axis is scaled on its own and truncated. With no clamping, points outside the photo map
    // to pixels beyond its edges. For example, a 480-wide rectangle showing a 960-wide photo maps
    // a point 10 past its left edge to pixel 20.
    return QPoint(int((p.x() - r.left()) * double(m_shown.width()) / r.width()),
                  int((p.y() - r.top()) * double(m_shown.height()) / r.height()));
}

QRect CPhotoView::ToView(const QRect& q) const
{
    const QRect r = PhotoRect();
    if (r.isEmpty() || m_shown.isNull())
        return {};
    const double sx = double(r.width()) / m_shown.width(), sy = double(r.height()) / m_shown.height();
    // Edges are mapped through right()+1 and bottom()+1, so neighbouring photo pixels get touching
    // view rectangles. At a scale of 0.5, pixels 0 to 9 cover view columns 0 to 4.
    return QRect(QPoint(r.left() + int(q.left() * sx), r.top() + int(q.top() * sy)),
                 QPoint(r.left() + int((q.right() + 1) * sx) - 1, r.top() + int((q.bottom() + 1) * sy) - 1));
}

void CPhotoView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Bevel frame around a dark well.
    p.fillRect(rect(), QColor(0x1e, 0x26, 0x33));
    p.setPen(QColor(0x14, 0x1a, 0x24));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(QColor(0x3d, 0x4a, 0x60));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    if (m_shown.isNull()) {
        p.setPen(QColor(0x5d, 0x68, 0x78));
        p.drawText(rect(), Qt::AlignCenter, tr("No photo yet"));
        return;
    }
    // Removed background: a checkerboard of two panel greys, 8 pixels a square.
    const QRect photoRect = PhotoRect();
    p.save();
    p.setClipRect(photoRect);
    p.fillRect(photoRect, QColor(0x3d, 0x4a, 0x60));
    // Each row of squares starts one square further right on odd rows, which makes the
    // checkerboard. The clip cuts off squares that overrun the photo.
    for (int y = photoRect.top(); y <= photoRect.bottom(); y += kChecker)
        for (int x = photoRect.left() + ((y - photoRect.top()) / kChecker % 2) * kChecker; x <= photoRect.right();
             x += 2 * kChecker)
            p.fillRect(QRect(x, y, kChecker, kChecker), QColor(0x27, 0x30, 0x3f));
    p.restore();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(photoRect, m_shown);
    const CRect c = m_edit.Crop();
    if (!c.IsEmpty()) {
        // The crop's right and bottom are exclusive (Width is right minus left), so it maps
        // directly to a QRect of that size.
        const QRect v = ToView(QRect(c.left, c.top, c.Width(), c.Height()));
        // Darken what falls outside the frame.
        const QRect all = PhotoRect();
        const QColor shade(0, 0, 0, 140);
        // The shade is drawn as four bands: above, below, left and right of the frame. The side
        // bands span only the frame's height, so no area is darkened twice.
        p.fillRect(QRect(all.left(), all.top(), all.width(), v.top() - all.top()), shade);
        p.fillRect(QRect(all.left(), v.bottom() + 1, all.width(), all.bottom() - v.bottom()), shade);
        p.fillRect(QRect(all.left(), v.top(), v.left() - all.left(), v.height()), shade);
        p.fillRect(QRect(v.right() + 1, v.top(), all.right() - v.right(), v.height()), shade);
        p.setPen(QPen(QColor(0x4c, 0xc2, 0xa8), 1, m_tool == Tool::Crop ? Qt::SolidLine : Qt::DashLine));
        p.drawRect(v);
        if (m_tool == Tool::Crop) {
            p.setBrush(QColor(0x4c, 0xc2, 0xa8));
            for (const QPoint& corner : {v.topLeft(), v.topRight(), v.bottomLeft(), v.bottomRight()})
                p.drawRect(QRect(corner - QPoint(3, 3), QSize(6, 6)));
        }
    }
}

void CPhotoView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_shown.isNull())
        return;
    const QPoint at = ToPhoto(event->position().toPoint());
    m_dragging = true;
    m_anchor = m_last = at;
    switch (m_tool) {
    case Tool::Crop: {
        // The whole drag becomes one undo step, which mouseReleaseEvent closes.
        m_edit.BeginStep();
        const CRect c = m_edit.Crop();
        m_startCrop = QRect(c.left, c.top, c.Width(), c.Height());
        // A press inside an existing frame moves it. A press anywhere else draws a new frame from
        // the press point.
        m_moving = !c.IsEmpty() && m_startCrop.contains(at);
        break;
    }
    case Tool::Wand:
        // A wand click is finished on the press, so clearing m_dragging keeps moves and the
        // release from emitting Edited again.
        m_dragging = false;
        m_edit.MagicWand(at.x(), at.y());
        Refresh();
        emit Edited();
        break;
    case Tool::Mask:
        m_edit.BeginStep();
        // A dot is painted at the press point, so a click without moving still paints.
        m_edit.Brush(at.x(), at.y(), at.x(), at.y(), m_brush);
        Refresh();
        emit Edited();
        break;
    case Tool::None:
        m_dragging = false;
        break;
    }
}

void CPhotoView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint at = ToPhoto(event->position().toPoint());
    if (m_tool == Tool::Crop) {
        if (m_moving) {
            // The frame is moved by the total offset since the press, not step by step, so
            // truncation errors do not build up during the drag.
            const QRect moved = m_startCrop.translated(at - m_anchor);
            m_edit.SetCrop({moved.left(), moved.top(), moved.right() + 1, moved.bottom() + 1});
        } else {
            // QRect(anchor, at) includes both corner pixels, and the +1 turns them into the
            // exclusive right and bottom the crop uses.
            const QRect r = QRect(m_anchor, at).normalized();
            m_edit.SetCrop({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        }
        update();
    } else if (m_tool == Tool::Mask) {
        // Each segment runs from the last point, so a fast move leaves no gaps in the stroke.
        m_edit.Brush(m_last.x(), m_last.y(), at.x(), at.y(), m_brush);
        Refresh();
    }
    m_last = at;
}

void CPhotoView::mouseReleaseEvent(QMouseEvent*)
{
    // A stroke of the brush or a frame drawn is one step.
    m_edit.EndStep();
    // Only a drag emits here; the wand already emitted on its press.
    if (m_dragging && m_tool != Tool::None)
        emit Edited();
    m_dragging = false;
    m_moving = false;
}

void CPhotoView::resizeEvent(QResizeEvent*)
{
    update();
}
