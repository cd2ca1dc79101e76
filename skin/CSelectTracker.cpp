// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CSelectTracker.h"

#include <algorithm>
#include <cmath>

#include "skin/CTCursors.h"

namespace {

// An aspect ratio whose magnitude is below this value counts as free.
constexpr double kFreeRatio = 0.009;

// v kept within [low, high]; low wins when the range is empty.
double Limit(double v, double low, double high)
{
    return std::max(low, std::min(v, high));
}

// Handles are classified by the sides they move. Corners move two sides, edge handles move one,
// and kMove moves none.
bool MovesLeft(int h) { return h == CSelectTracker::kTopLeft || h == CSelectTracker::kBottomLeft || h == CSelectTracker::kLeft; }
bool MovesRight(int h) { return h == CSelectTracker::kTopRight || h == CSelectTracker::kBottomRight || h == CSelectTracker::kRight; }
bool MovesTop(int h) { return h == CSelectTracker::kTopLeft || h == CSelectTracker::kTopRight || h == CSelectTracker::kTop; }
bool MovesBottom(int h) { return h == CSelectTracker::kBottomLeft || h == CSelectTracker::kBottomRight || h == CSelectTracker::kBottom; }

} // namespace

QRect CSelectTracker::Adjust(const QRect& start, int handle, QPoint delta, const QRect& bounds, double ratio,
                             QSize minSize)
{
    if (bounds.isEmpty())
        return start;
    // The start rectangle is normalized and clipped to the bounds. When it lies wholly outside,
    // the whole bounds are used instead.
    QRect s = start.normalized() & bounds;
    if (s.isEmpty())
        s = bounds;
    // Right and bottom are exclusive (left plus width) and kept as doubles, so the aspect
    // arithmetic is not rounded at each step.
    double l = s.left(), t = s.top(), r = l + s.width(), b = t + s.height();
    const double bl = bounds.left(), bt = bounds.top(), br = bl + bounds.width(), bb = bt + bounds.height();
    // A minimum larger than the bounds shrinks to them.
    const double minW = Limit(minSize.width(), 1, bounds.width());
    const double minH = Limit(minSize.height(), 1, bounds.height());

    if (handle == kMove) {
        // The move delta is clamped so the rectangle stays inside. With bounds 0..100 and l=80,
        // r=100, a dx of +30 becomes 0 and a dx of -100 becomes -80.
        const double dx = Limit(delta.x(), bl - l, br - r);
        const double dy = Limit(delta.y(), bt - t, bb - b);
        return QRect(int(l + dx), int(t + dy), s.width(), s.height());
    }
    // An unknown handle returns the clipped start unchanged.
    if (handle < kTopLeft || handle > kLeft)
        return s;
    // Each moving side is clamped between its bound and the opposite side less the minimum. For
    // example, with r=50 and minW=8, dragging l to 60 stops it at 42.
    if (MovesLeft(handle))
        l = Limit(l + delta.x(), bl, r - minW);
    if (MovesRight(handle))
        r = Limit(r + delta.x(), l + minW, br);
    if (MovesTop(handle))
        t = Limit(t + delta.y(), bt, b - minH);
    if (MovesBottom(handle))
        b = Limit(b + delta.y(), t + minH, bb);

    // The sign of the ratio is dropped, and a NaN or infinite ratio is treated as free.
    const double a = std::fabs(ratio);
    if (a >= kFreeRatio && std::isfinite(a)) {
        // The room from the fixed sides to the bounds.
        const double maxW = MovesLeft(handle) ? r - bl : br - l;
        const double maxH = MovesTop(handle) ? b - bt : bb - t;
        // Any handle that moves a left or right side lets the width drive the height. The top and
        // bottom handles derive the width from the height instead.
        const bool widthLeads = MovesLeft(handle) || MovesRight(handle);
        double w = r - l, h = b - t;
        if (widthLeads)
            h = w / a;
        else
            w = h * a;
        // The minimum first, then pulled back so that both sides fit.
        const double need = std::max(minW, minH * a);
        if (w < need) {
            w = need;
            h = w / a;
        }
        // The width is capped before the height. Capping the height then recomputes a width that
        // can only shrink, so it still fits maxW.
        if (w > maxW) {
            w = maxW;
            h = w / a;
        }
        if (h > maxH) {
            h = maxH;
            w = h * a;
        }
        if (MovesLeft(handle))
            l = r - w;
        else
            r = l + w;
        if (MovesTop(handle))
            t = b - h;
        else
            b = t + h;
    }
    // Values are rounded back to integers. QRect built from two corners takes an inclusive right
    // and bottom, hence the -1.
    QRect result(QPoint(int(std::lround(l)), int(std::lround(t))), QPoint(int(std::lround(r)) - 1, int(std::lround(b)) - 1));
    result = result & bounds;
    // If rounding or clipping leaves nothing, the clipped start is kept.
    return result.isEmpty() ? s : result;
}

int CSelectTracker::HitTest(QPoint p) const
{
    if (m_rect.isEmpty())
        return kNone;
    // d is 4, so a handle is hit within 4 pixels of its centre on each axis, a 9x9 square.
    const int d = kHandleSize / 2 + 1;
    const int x0 = m_rect.left(), x1 = m_rect.right(), y0 = m_rect.top(), y1 = m_rect.bottom();
    const int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    const struct {
        int handle;
        int x, y;
    } handles[] = { { kTopLeft, x0, y0 }, { kTopRight, x1, y0 }, { kBottomRight, x1, y1 }, { kBottomLeft, x0, y1 },
                    { kTop, xm, y0 },     { kRight, x1, ym },    { kBottom, xm, y1 },      { kLeft, x0, ym } };
    // Corners are tested before edge midpoints and the first match wins. On a small rectangle
    // where the squares overlap, corners take precedence.
    for (const auto& h : handles) {
        if (std::abs(p.x() - h.x) <= d && std::abs(p.y() - h.y) <= d)
            return h.handle;
    }
    return m_rect.contains(p) ? kMove : kNone;
}

QCursor CSelectTracker::CursorFor(int handle)
{
    switch (handle) {
    case kTopLeft:
    case kBottomRight: return QCursor(Qt::SizeFDiagCursor);
    case kTopRight:
    case kBottomLeft: return QCursor(Qt::SizeBDiagCursor);
    case kTop:
    case kBottom: return QCursor(Qt::SizeVerCursor);
    case kLeft:
    case kRight: return QCursor(Qt::SizeHorCursor);
    case kMove: return CTCursors::Cursor(CTCursors::kMove);
    default: return QCursor(Qt::ArrowCursor);
    }
}

void CSelectTracker::Begin(int handle, QPoint point)
{
    m_handle = handle;
    // DragTo always works from this start rectangle with the total delta, so rounding does not
    // accumulate over a drag.
    m_start = m_rect;
    m_from = point;
}

void CSelectTracker::DragTo(QPoint point)
{
    // DragTo does nothing when no drag is underway.
    if (m_handle == kNone)
        return;
    m_rect = Adjust(m_start, m_handle, point - m_from, m_bounds, m_ratio, m_minSize);
}
