// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/qt/CQtHintCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "face/CUpdateRegion.h"

CQtHintCanvas::CQtHintCanvas(QPainter& painter)
    : m_painter(painter)
{
}

void CQtHintCanvas::SaveState()
{
    m_painter.save();
    // The save comes first, so RestoreState also brings back the caller's antialiasing setting.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void CQtHintCanvas::RestoreState()
{
    m_painter.restore();
}

void CQtHintCanvas::SetPen(PenStyle style, int width, uint32_t color)
{
    // With the null pen nothing is stroked, and the width and colour are ignored.
    if (style == PenStyle::Null) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(color));
    // A width of 0 or less draws as 1.
    pen.setWidth(std::max(width, 1));
    pen.setStyle(style == PenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
    // Flat caps end the stroke at the end points rather than half a pen width beyond them.
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
}

void CQtHintCanvas::SetSolidBrush(uint32_t color)
{
    m_painter.setBrush(ToQColor(color));
}

void CQtHintCanvas::SetNullBrush()
{
    m_painter.setBrush(Qt::NoBrush);
}

void CQtHintCanvas::SetTransparentBackground()
{
    m_painter.setBackgroundMode(Qt::TransparentMode);
}

void CQtHintCanvas::Line(int x0, int y0, int x1, int y1)
{
    m_painter.drawLine(x0, y0, x1, y1);
}

void CQtHintCanvas::Ellipse(int left, int top, int right, int bottom)
{
    // Right and bottom are taken as exclusive: (10, 10, 30, 20) gives a 20 × 10 box.
    m_painter.drawEllipse(QRect(left, top, right - left, bottom - top));
}

void CQtHintCanvas::PolyBezier(const std::vector<CHintPoint>& points)
{
    // A first segment needs its start point and three more, so fewer than four points draw
    // nothing.
    if (points.size() < 4)
        return;
    QPainterPath path(QPointF(points[0].x, points[0].y));
    // Each segment uses the three points after the previous end; 7 points give two segments, and 8
    // also give two, with the last point unused.
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
    // A curve, not a shape: the chain is stroked only.
    const QBrush brush = m_painter.brush();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(path);
    // The caller's brush comes back for later ellipses.
    m_painter.setBrush(brush);
}

QColor CQtHintCanvas::ToQColor(uint32_t color)
{
    // Red is the low byte, green the next and blue the third; 0x00FF8000 gives R 0, G 0x80, B
    // 0xFF.
    return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

QRegion CQtHintCanvas::ToQRegion(const CUpdateRegion& region)
{
    QRegion out;
    // QRegion merges overlapping rectangles into one union.
    for (const CRect& r : region.Rects())
        out += QRect(r.left, r.top, r.Width(), r.Height());
    return out;
}
