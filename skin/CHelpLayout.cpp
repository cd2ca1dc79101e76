// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CHelpLayout.h"

#include <algorithm>

CHelpLayout::CHelpLayout(const QRect& room, const QSize& marker)
    : m_room(room)
    , m_marker(marker)
{
}

int CHelpLayout::AddTarget(const QRect& target, const QRect& given)
{
    if (!given.isEmpty()) {
        m_items.push_back({ target, given });
        return int(m_items.size()) - 1;
    }
    // The marker's middle lies inside the control, near its top-right
    // corner, where captions and switches (left-aligned) leave room and a
    // small control's picture still shows; a tenth in on a large one (the
    // 3D view's rounded corner is empty).
    const auto in = [](int length) { return std::min(length / 2, std::max(kCornerInset, length / 10)); };
    const QPoint middle(target.right() + 1 - in(target.width()), target.top() + in(target.height()));
    const auto place = [this](QPoint at) {
        QRect marker(at - QPoint(m_marker.width() / 2, m_marker.height() / 2), m_marker);
        // A control at the room's edge keeps its marker inside the room.
        marker.moveLeft(std::clamp(marker.left(), m_room.left(), std::max(m_room.left(), m_room.right() + 1 - marker.width())));
        marker.moveTop(std::clamp(marker.top(), m_room.top(), std::max(m_room.top(), m_room.bottom() + 1 - marker.height())));
        return marker;
    };
    const auto taken = [this](const QRect& marker) {
        return std::any_of(m_items.begin(), m_items.end(), [&marker](const Item& i) { return i.marker.intersects(marker); });
    };
    // Two items on one control (a group and one of its buttons): the later
    // marker steps down the control, else left along it, to stand alone.
    QRect marker = place(middle);
    const int stepY = m_marker.height() + 2, stepX = m_marker.width() + 2;
    for (int dy = stepY; taken(marker) && middle.y() + dy <= target.bottom(); dy += stepY)
        marker = place(middle + QPoint(0, dy));
    for (int dx = stepX; taken(marker) && middle.x() - dx >= target.left(); dx += stepX)
        marker = place(middle - QPoint(dx, 0));
    if (taken(marker))
        marker = place(middle);
    m_items.push_back({ target, marker });
    return int(m_items.size()) - 1;
}

std::vector<QRect> CHelpLayout::Candidates(const Item& item, const QSize& box) const
{
    // Beside the control and its marker, which may stand out of it.
    const QRect t = item.target | item.marker;
    const QRect& m = item.marker;
    const QRect inside = Inside();
    // Level with the marker, slid along the side to stay in the room.
    const int level = std::clamp(m.center().y() - box.height() / 2, inside.top(),
                                 std::max(inside.top(), inside.bottom() + 1 - box.height()));
    const auto across = [&inside, &box](int x) {
        return std::clamp(x, inside.left(), std::max(inside.left(), inside.right() + 1 - box.width()));
    };
    const int below = t.bottom() + 1 + kGap, above = t.top() - kGap - box.height();
    return {
        QRect(QPoint(t.right() + 1 + kGap, level), box),
        QRect(QPoint(t.left() - kGap - box.width(), level), box),
        // Below or above, lined up with the control's left or right edge.
        QRect(QPoint(across(t.left()), below), box),
        QRect(QPoint(across(t.right() + 1 - box.width()), below), box),
        QRect(QPoint(across(t.left()), above), box),
        QRect(QPoint(across(t.right() + 1 - box.width()), above), box),
        // On the control itself, beside the marker (a large control).
        QRect(QPoint(m.right() + 1 + kGap, level), box),
        QRect(QPoint(m.left() - kGap - box.width(), level), box),
    };
}

bool CHelpLayout::IsFree(const QRect& box, int item, bool strict) const
{
    for (const QRect& text : m_texts) {
        if (text.intersects(box))
            return false;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].marker.intersects(box))
            return false;
        if (strict && m_items[i].target.intersects(box) && !(int(i) == item && m_items[i].target.contains(box)))
            return false;
    }
    if (strict) {
        const QRect own = item >= 0 && size_t(item) < m_items.size() ? m_items[size_t(item)].target : QRect();
        for (const QRect& obstacle : m_obstacles) {
            // A window inside the item's own control is part of it.
            if (obstacle.intersects(box) && !own.contains(obstacle))
                return false;
        }
    }
    return true;
}

bool CHelpLayout::Place(int item, const QSize& box, QRect* out, bool clearOnly)
{
    if (item < 0 || size_t(item) >= m_items.size())
        return false;
    const std::vector<QRect> candidates = Candidates(m_items[size_t(item)], box);
    for (bool strict : { true, false }) {
        if (!strict && clearOnly)
            break;
        for (const QRect& c : candidates) {
            if (Inside().contains(c) && IsFree(c, item, strict)) {
                m_texts.push_back(c);
                if (out)
                    *out = c;
                return true;
            }
        }
    }
    return false;
}

int CHelpLayout::WrapWidth(int item) const
{
    if (item < 0 || size_t(item) >= m_items.size())
        return 0;
    const QRect t = m_items[size_t(item)].target | m_items[size_t(item)].marker;
    const QRect inside = Inside();
    const int right = inside.right() - t.right() - kGap;
    const int left = t.left() - kGap - inside.left();
    // Below or above, a text may take the room's whole width.
    const int across = (t.bottom() + kGap < inside.bottom() || t.top() - kGap > inside.top()) ? inside.width() / 2 : 0;
    return std::max({ right, left, across, 0 });
}

QRect CHelpLayout::Force(int item, const QSize& box)
{
    const QRect inside = Inside();
    QPoint near = inside.center();
    if (item >= 0 && size_t(item) < m_items.size())
        near = m_items[size_t(item)].marker.center();
    // The free place nearest the marker, clear of the controls if it can
    // be, else of the texts and markers only; pushed inside as it is when
    // the room is full.
    for (bool strict : { true, false }) {
        QRect best;
        int bestDistance = 0;
        for (int y = inside.top(); y + box.height() <= inside.bottom() + 1; y += kSearchStep) {
            for (int x = inside.left(); x + box.width() <= inside.right() + 1; x += kSearchStep) {
                const QRect r(QPoint(x, y), box);
                const int distance = (r.center() - near).manhattanLength();
                if ((best.isNull() || distance < bestDistance) && IsFree(r, item, strict)) {
                    best = r;
                    bestDistance = distance;
                }
            }
        }
        if (!best.isNull()) {
            m_texts.push_back(best);
            return best;
        }
    }
    QRect r(QPoint(0, 0), box);
    r.moveCenter(near);
    r.moveLeft(std::clamp(r.left(), inside.left(), std::max(inside.left(), inside.right() + 1 - r.width())));
    r.moveTop(std::clamp(r.top(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - r.height())));
    m_texts.push_back(r);
    return r;
}
