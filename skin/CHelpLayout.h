// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the help overlay puts its numbered markers and their texts. Each
// marker sits on its control, inside the control's rectangle near its
// top-right corner; each text goes beside its control on the first side
// (right, left, below, above) where it fits inside the room, clear of the
// texts and markers already placed and, where it can be, of the other
// controls and of the room's other windows (obstacles). A text too wide for every side is wrapped to the widest room
// one side offers (WrapWidth) and placed again.

#include <QRect>
#include <QSize>

#include <vector>

class CHelpLayout {
public:
    static constexpr int kGap = 6;     // between a control and its text
    static constexpr int kMargin = 4;  // kept free along the room's edges
    static constexpr int kCornerInset = 5;
    static constexpr int kSearchStep = 4;  // the last resort's grid  // a marker's middle from a small control's corner

    CHelpLayout(const QRect& room, const QSize& marker);

    // A control (all controls first, then their texts); returns its index.
    // A marker given is kept where it is; else it is put on the control.
    int AddTarget(const QRect& target, const QRect& marker = QRect());
    // A window of the room that texts keep clear of where they can.
    void AddObstacle(const QRect& obstacle) { m_obstacles.push_back(obstacle); }
    const QRect& Target(int item) const { return m_items[size_t(item)].target; }
    const QRect& Marker(int item) const { return m_items[size_t(item)].marker; }

    // The text box of item: placed and kept (out) when some side has room;
    // with clearOnly, only where it covers no other control or obstacle.
    bool Place(int item, const QSize& box, QRect* out, bool clearOnly = false);
    // The widest box a wrapped text of item could have on one side.
    int WrapWidth(int item) const;
    // The last resort: the free place nearest the marker (else pushed
    // inside the room as it is).
    QRect Force(int item, const QSize& box);

private:
    struct Item {
        QRect target, marker;
    };
    // The boxes to try for item, in order of preference.
    std::vector<QRect> Candidates(const Item& item, const QSize& box) const;
    // Free of texts and markers; with strict, of every other control and
    // obstacle too.
    bool IsFree(const QRect& box, int item, bool strict) const;
    QRect Inside() const { return m_room.adjusted(kMargin, kMargin, -kMargin, -kMargin); }

    QRect m_room;
    QSize m_marker;
    std::vector<Item> m_items;
    std::vector<QRect> m_texts;
    std::vector<QRect> m_obstacles;
};
