// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/journey/JourneyHints.h"

#include <algorithm>
#include <cstdlib>

#include "app/hints/CHintView.h"
#include "face/CHint.h"
#include "model/CVertex.h"
#include "tests/journey/JourneyDriver.h"

namespace journey {

// Averages points first through last - 1. The side photo uses z as its horizontal axis.
QPointF Centroid(const CHint& hint, int first, int last, bool side)
{
    QPointF sum;
    for (int i = first; i < last; ++i) {
        CVertex p;
        hint.GetPoint(i, p);
        sum += side ? QPointF(p.z, p.sideY) : QPointF(p.x, p.y);
    }
    return sum / double(last - first);
}

// One drag from a photo point toward target, at most longest view pixels;
// false when the point is there already (within closeEnough) or off view.
static bool DragToward(CHintView* view, QPointF from, QPointF target, int longest, int closeEnough)
{
    QPoint fromAt, toAt;
    // Gives false when either point cannot be mapped into the view.
    if (!view->PhotoToView(from.toPoint(), fromAt) || !view->PhotoToView(target.toPoint(), toAt))
        return false;
    QPoint step = toAt - fromAt;
    // Distance here is the Manhattan length in view pixels.
    if (step.manhattanLength() <= closeEnough)
        return false;
    const int length = std::max(std::abs(step.x()), std::abs(step.y()));
    // Shortens the step along its longer axis, keeping its direction. For example, (30, -15) with
    // longest 12 becomes (12, -6).
    if (length > longest)
        step = step * longest / length;
    Drag(view, fromAt, fromAt + step);
    return true;
}

void DragOutline(CHintView* view, const CHint& hint, int first, int last, bool side, QPointF target)
{
    // The centroid is measured again before each drag, because each drag moves the outline. At
    // most 12 drags of up to 12 view pixels each.
    for (int attempt = 0; attempt < 12; ++attempt)
        if (!DragToward(view, Centroid(hint, first, last, side), target, 12, 1))
            return;
}

void DragPoint(CHintView* view, const CHint& hint, int index, bool side, QPointF target)
{
    // The point is read again after each drag. With closeEnough 0, only an exact match in the view
    // stops it before 10 drags.
    for (int attempt = 0; attempt < 10; ++attempt) {
        CVertex p;
        hint.GetPoint(index, p);
        if (!DragToward(view, side ? QPointF(p.z, p.sideY) : QPointF(p.x, p.y), target, 10, 0))
            return;
    }
}

// Each entry is a point index, whether it belongs to the side photo, and its target in photo
// pixels: (x, y) for the front photo, (z, side y) for the side photo.
const PlacedPoint kNosePoints[] = {
    { 0, false, { 253, 165 } }, { 1, false, { 268, 210 } }, { 2, false, { 253, 220 } }, { 3, false, { 238, 210 } },
    { 4, false, { 253, 206 } }, { 0, true, { 141, 165 } },  { 1, true, { 134, 210 } },  { 2, true, { 138, 218 } },
    { 3, true, { 134, 210 } },  { 4, true, { 120, 198 } },
};
const PlacedPoint kEarPoints[] = {
    { 0, false, { 331, 160 } }, { 1, false, { 347, 160 } }, { 2, false, { 347, 225 } }, { 3, false, { 331, 225 } },
    { 4, true, { 234, 182 } },  { 5, true, { 250, 160 } },  { 6, true, { 268, 182 } },  { 7, true, { 250, 228 } },
    { 8, true, { 234, 206 } },
};

} // namespace journey
