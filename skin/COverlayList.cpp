// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/COverlayList.h"

#include "skin/CTMessageTarget.h"

bool COverlayList::Add(QWidget* overlay)
{
    if (!overlay)
        return false;
    // Duplicates are found by a linear comparison against the stored pointers.
    for (const auto& w : m_overlays) {
        if (w == overlay)
            return false;
    }
    m_overlays.emplace_back(overlay);
    return true;
}

std::vector<QWidget*> COverlayList::Live() const
{
    std::vector<QWidget*> list;
    // A QPointer turns null when its widget is destroyed. Such entries are skipped here but stay
    // listed until Paintable prunes them.
    for (const auto& w : m_overlays) {
        if (w)
            list.push_back(w);
    }
    return list;
}

QRegion COverlayList::Paintable(const QRegion& area, const QWidget* root)
{
    QRegion region = area;
    // Destroyed windows are pruned first, because the loop below dereferences each pointer.
    std::erase_if(m_overlays, [](const QPointer<QWidget>& w) { return w.isNull(); });
    for (const auto& w : m_overlays) {
        if (!w->isVisible())
            continue;
        // The overlay's origin in root coordinates. Shapes and masks are in the overlay's own
        // coordinates, so each is shifted by this offset.
        const QPoint at = w->mapTo(root, QPoint(0, 0));
        QRegion shape;
        if (CTMessageTarget::SendGetRegion(w, shape))
            region -= shape.translated(at);
        else if (!w->mask().isEmpty())
            region -= w->mask().translated(at);
        else
            region -= QRect(at, w->size());
    }
    return region;
}
