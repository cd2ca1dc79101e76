// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTRootWnd.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "skin/CFocusRing.h"
#include "skin/CTWnd.h"

CTRootWnd::CTRootWnd(QWidget* parent)
    : QWidget(parent)
{
    // Everything the root shows comes from the content's bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTRootWnd::~CTRootWnd() = default;

std::vector<QWidget*> CTRootWnd::Overlays() const
{
    return m_overlays.Live();
}

int CTRootWnd::OnTAddOverlay(QWidget* overlay)
{
    // Answers 1 when the overlay list takes the widget, 0 when it does not.
    return m_overlays.Add(overlay) ? 1 : 0;
}

int CTRootWnd::OnTRedraw(const QRect* rect)
{
    if (rect)
        update(*rect);
    else
        update();
    return kDone;
}

int CTRootWnd::OnTGetBitmap(const CKXDib** out)
{
    if (!m_content)
        return kNoBitmap;
    // The root holds no bitmap of its own; it forwards the request to its content and returns the
    // content's answer.
    return CTMessageTarget::SendGetBitmap(m_content, out);
}

QRegion CTRootWnd::PaintableRegion(const QRect& rect)
{
    return m_overlays.Paintable(rect, this);
}

bool CTRootWnd::RescaleSkin()
{
    // The root is repainted only when the tree reports that some window's scale changed.
    if (!CTWnd::RescaleTree(this))
        return false;
    update();
    return true;
}

bool CTRootWnd::event(QEvent* event)
{
    // A move to a screen of another ratio: redrawn once the move is done.
    if (event->type() == QEvent::ScreenChangeInternal)
        QTimer::singleShot(0, this, [this] { RescaleSkin(); });
    return QWidget::event(event);
}

void CTRootWnd::paintEvent(QPaintEvent* event)
{
    const CKXDib* bitmap = nullptr;
    // Without a composed bitmap nothing is painted; with WA_OpaquePaintEvent the area is not
    // cleared either.
    if (!m_content || CTMessageTarget::SendGetBitmap(m_content, &bitmap) != kDone || !bitmap)
        return;
    // A ratio that changed without a screen change (the desktop's scale).
    if (bitmap->GetScale() != CTWnd::DeviceRatioOf(this))
        QTimer::singleShot(0, this, [this] { RescaleSkin(); });
    // A rescale found just above is deferred, so this paint still uses the current bitmap.
    QPainter painter(this);
    // Clipping to the area outside the overlays keeps the root from painting over windows that
    // draw themselves.
    painter.setClipRegion(PaintableRegion(event->rect()));
    // The content's top-left in root coordinates, where the bitmap's origin is drawn.
    const QPoint origin = m_content->mapTo(this, QPoint(0, 0));
    for (const QRect& r : event->region())
        CDibPainter::DrawScaled(painter, *bitmap, origin, r);
    // Painted after the skin so the focus ring stays on top of it.
    CFocusRing::Paint(painter, this);
}
