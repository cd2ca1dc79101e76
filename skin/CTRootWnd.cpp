#include "skin/CTRootWnd.h"

#include <QPaintEvent>
#include <QPainter>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"

CTRootWnd::CTRootWnd(QWidget* parent)
    : QWidget(parent)
{
    // Everything the root shows comes from the content's bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTRootWnd::~CTRootWnd() = default;

std::vector<QWidget*> CTRootWnd::Overlays() const
{
    std::vector<QWidget*> list;
    for (const auto& w : m_overlays) {
        if (w)
            list.push_back(w);
    }
    return list;
}

int CTRootWnd::OnTAddOverlay(QWidget* overlay)
{
    if (!overlay)
        return 0;
    for (const auto& w : m_overlays) {
        if (w == overlay)
            return 0;
    }
    m_overlays.emplace_back(overlay);
    return 1;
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
    return CTMessageTarget::SendGetBitmap(m_content, out);
}

QRegion CTRootWnd::PaintableRegion(const QRect& rect)
{
    QRegion region(rect);
    // Handles of overlays that are gone are dropped on the way.
    std::erase_if(m_overlays, [](const QPointer<QWidget>& w) { return w.isNull(); });
    for (const auto& w : m_overlays) {
        if (!w->isVisible())
            continue;
        const QRect place(w->mapTo(this, QPoint(0, 0)), w->size());
        QRegion shape;
        if (CTMessageTarget::SendGetRegion(w, shape))
            region -= shape.translated(place.topLeft());
        else if (!w->mask().isEmpty())
            region -= w->mask().translated(place.topLeft());
        else
            region -= place;
    }
    return region;
}

void CTRootWnd::paintEvent(QPaintEvent* event)
{
    const CKXDib* bitmap = nullptr;
    if (!m_content || CTMessageTarget::SendGetBitmap(m_content, &bitmap) != kDone || !bitmap)
        return;
    QPainter painter(this);
    painter.setClipRegion(PaintableRegion(event->rect()));
    const QPoint origin = m_content->mapTo(this, QPoint(0, 0));
    for (const QRect& r : event->region()) {
        const QRect source = r.translated(-origin) & QRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
        if (!source.isEmpty())
            CDibPainter::Draw(painter, *bitmap, source.x() + origin.x(), source.y() + origin.y(), source.width(),
                              source.height(), source.x(), source.y());
    }
}
