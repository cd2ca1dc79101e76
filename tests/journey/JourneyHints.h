// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Placing the hints as a user does in the hints dialog: an outline dragged
// by its middle onto its feature, then each point onto its place, a short
// way at a time (a drag that leaves the point's region moves nothing).

#include <QPointF>

class CHint;
class CHintView;

namespace journey {

// The middle of points [first, last) of a hint, in the front photo (x, y)
// or in the side photo (z, side y).
QPointF Centroid(const CHint& hint, int first, int last, bool side);
// Drags a whole outline by its middle until its middle lies on target
// (photo pixels).
void DragOutline(CHintView* view, const CHint& hint, int first, int last, bool side, QPointF target);
// Drags one point of a hint onto target.
void DragPoint(CHintView* view, const CHint& hint, int index, bool side, QPointF target);

// Where the hand-placed hints of the bundled photos put each point: the
// nose (top, right wing, bottom, left wing, tip) in both photos, the ear
// on the photo's right (its front quadrilateral, then its side pentagon).
struct PlacedPoint {
    int index;
    bool side;
    QPointF at;
};
extern const PlacedPoint kNosePoints[10];
extern const PlacedPoint kEarPoints[9];

} // namespace journey
