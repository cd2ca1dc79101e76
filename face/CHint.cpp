// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CHint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "face/CUpdateRegion.h"
#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

namespace {

// Load refuses any record whose leading DWORD differs from this value, and Store always writes it
// first, so a change to the record's field layout has to change this value in both places.
constexpr uint32_t kRecordVersion = 1;

} // namespace

// The set flag follows the argument: a null list leaves the hint not set (IsSet is false), a
// non-null one sets it; either way the hint counts as modified.
void CHint::SetPointList(std::unique_ptr<CVArray> points)
{
    m_points = std::move(points);
    m_set = m_points ? 1 : 0;
    m_modified = 1;
}

int CHint::SetModified(int modified)
{
    // Returns the previous flag, so a caller can save it and put it back afterwards.
    return std::exchange(m_modified, modified);
}

void CHint::Reset()
{
    // Tolerance, handle size, colours and the angle range are kept; only the list, the set flag
    // and both angles go.
    m_points.reset();
    m_set = 0;
    m_frontAngle = 0;
    m_sideAngle = 0;
}

void CHint::Clear()
{
    Reset();
    m_modified = 1;
}

void CHint::Store(CArchiveWriter& ar)
{
    // The order must match Load field for field. The point list is written only when the set flag
    // is non-zero, so a reader that ignored the flag would misread every field after it.
    ar.WriteDword(kRecordVersion);
    ar.WriteInt(m_set);
    if (m_set != 0)
        ar.WriteObject(m_points.get());
    ar.WriteDword(m_color);
    ar.WriteInt(m_selectedPoint);
    ar.WriteDword(m_selectionColor);
    ar.WriteInt(m_minAngle);
    ar.WriteInt(m_maxAngle);
    ar.WriteInt(m_frontAngle);
    ar.WriteInt(m_sideAngle);
    ar.WriteInt(m_handleSize);
    ar.WriteInt(m_tolerance);
    // Writing the record counts as saving, so the hint is no longer modified.
    m_modified = 0;
}

void CHint::Load(CArchiveReader& ar)
{
    const uint32_t version = ar.ReadDword();
    if (version != kRecordVersion)
        throw CArchiveException(CArchiveException::Cause::BadData,
                                "hint record: unknown version " + std::to_string(version));
    m_set = ar.ReadInt();
    // The old list is dropped before reading. A zero flag leaves no list; a non-zero flag with a
    // null object leaves m_set non-zero but m_points null, which IsSet reports as not set.
    m_points.reset();
    if (m_set != 0) {
        // The list may be one read before (a back-reference); each hint owns
        // its own copy.
        if (std::shared_ptr<CVArray> points = ar.ReadObjectOf<CVArray>())
            m_points = std::make_unique<CVArray>(*points);
    }
    m_color = ar.ReadDword();
    m_selectedPoint = ar.ReadInt();
    m_selectionColor = ar.ReadDword();
    m_minAngle = ar.ReadInt();
    m_maxAngle = ar.ReadInt();
    m_frontAngle = ar.ReadInt();
    m_sideAngle = ar.ReadInt();
    // A damaged size stays within the range of view positions (2^24), so
    // that a handle's corners are still integers.
    m_handleSize = std::clamp(ar.ReadInt(), 0, 1 << 24);
    m_tolerance = ar.ReadInt();
    m_modified = 0;
}

// ---- geometry -------------------------------------------------------------

namespace {

// The two coordinates a point has in a view.
float First(const CVertex& p, bool side) { return side ? p.z : p.x; }
float Second(const CVertex& p, bool side) { return side ? p.sideY : p.y; }

// Writes both coordinates of the chosen view and leaves the other view's pair untouched.
void SetView(CVertex& p, bool side, float first, float second)
{
    (side ? p.z : p.x) = first;
    (side ? p.sideY : p.y) = second;
}

// Non-zero winding rule, as polygon fills count it.
bool InsideWinding(const std::vector<std::pair<float, float>>& poly, float x, float y)
{
    // An edge that crosses the horizontal line through y toward larger y, with the point on its
    // positive side, adds one; one that crosses back with the point on its negative side subtracts
    // one. Example: square (0,0),(10,0),(10,10),(0,10) and point (5,5): only edge (10,0)-(10,10)
    // counts (cross 50), so winding is 1 and the point is inside.
    int winding = 0;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const auto [x0, y0] = poly[i];
        // The modulo closes the polygon from the last vertex back to the first.
        const auto [x1, y1] = poly[(i + 1) % n];
        const float cross = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0);
        // The half-open test (y0 <= y < y1) counts a vertex lying exactly on the line for only one
        // of its two edges.
        if (y0 <= y) {
            if (y1 > y && cross > 0)
                ++winding;
        } else if (y1 <= y && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

// Factor from the stored whole-degree angles to radians.
constexpr double kDegToRad = 0.017453292;

} // namespace

std::vector<int> CHint::ViewPoints(bool) const
{
    // In the base hint every stored point belongs to both views, in list order.
    std::vector<int> all(m_points ? m_points->GetSize() : 0);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    return all;
}

std::vector<int> CHint::OutlinePoints(bool side) const
{
    // The qualified call uses the base ViewPoints even when a derived kind overrides it, so the
    // base outline is always the whole list.
    return CHint::ViewPoints(side);
}

int CHint::GetBounds(bool side, float& minX, float& minY, float& maxX, float& maxY) const
{
    if (!IsUsable())
        return 0;
    bool first = true;
    for (int i : ViewPoints(side)) {
        const CVertex& p = (*m_points)[size_t(i)];
        const float a = First(p, side), b = Second(p, side);
        // The first point seeds all four extremes; the min and max calls after that leave them
        // unchanged for it.
        if (first) {
            minX = maxX = a;
            minY = maxY = b;
            first = false;
        }
        minX = std::min(minX, a);
        maxX = std::max(maxX, a);
        minY = std::min(minY, b);
        maxY = std::max(maxY, b);
    }
    // 0 when the view has no points, and then the outputs are left unwritten.
    return first ? 0 : 1;
}

int CHint::MoveIntoRect(const CRect& rect, bool side)
{
    float minX, minY, maxX, maxY;
    if (!GetBounds(side, minX, minY, maxX, maxY))
        return 0;
    const float left = float(rect.left), top = float(rect.top);
    const float right = float(rect.right), bottom = float(rect.bottom);
    CVArray& points = *m_points;
    // When the box fits, one offset moves the whole list and keeps its shape. Example: box x
    // 90..120 in a rect 0..100 fits (30 <= 100), maxX is past right, dx = -20, and the box becomes
    // 70..100.
    if (maxX - minX <= right - left && maxY - minY <= bottom - top) {
        float dx = 0, dy = 0;
        if (minX < left)
            dx = left - minX;
        else if (maxX > right)
            dx = right - maxX;
        if (minY < top)
            dy = top - minY;
        else if (maxY > bottom)
            dy = bottom - maxY;
        // Already inside: success without marking the hint modified.
        if (dx == 0 && dy == 0)
            return 1;
        // Every stored point moves, not only those ViewPoints lists.
        for (size_t i = 0; i < points.GetSize(); ++i)
            SetView(points[i], side, First(points[i], side) + dx, Second(points[i], side) + dy);
    } else {
        // Too large to fit: each coordinate is clamped on its own, so the parts outside are
        // pressed flat onto the rectangle's edges.
        for (size_t i = 0; i < points.GetSize(); ++i)
            SetView(points[i], side, std::clamp(First(points[i], side), left, right),
                    std::clamp(Second(points[i], side), top, bottom));
    }
    m_modified = 1;
    return 1;
}

int CHint::GetTransformedPoints(CVArray& out) const
{
    if (!IsUsable())
        return 0;
    // The copy keeps every value; each view's rotation below rewrites only that view's pair.
    out = *m_points;
    // Each view turns about the centre of its own points' box: the other
    // view's points carry no meaningful position in it (an ear's side
    // points have x = y = 0).
    for (bool side : { false, true }) {
        const int angle = side ? m_sideAngle : m_frontAngle;
        float minX, minY, maxX, maxY;
        // A zero angle or an empty view leaves that view's pair as stored.
        if (angle == 0 || !GetBounds(side, minX, minY, maxX, maxY))
            continue;
        const double a = angle * kDegToRad;
        const double c = std::cos(a), s = std::sin(a);
        const double cx = (minX + maxX) / 2.0, cy = (minY + maxY) / 2.0;
        for (size_t i = 0; i < out.GetSize(); ++i) {
            CVertex& p = out[i];
            // dy is taken as cy - y, so the turn runs in a y-up frame and a positive angle turns
            // counterclockwise on screen. Example: 90 degrees, point (cx + 10, cy) gives dx 10, dy
            // 0 and lands at about (cx, cy - 10), above the centre.
            const double dx = First(p, side) - cx, dy = cy - Second(p, side);
            SetView(p, side, float(cx + dx * c - dy * s), float(cy - (dx * s + dy * c)));
        }
    }
    return 1;
}

int CHint::GetPoints(CVArray& points, int mode, int frontHeight, int sideHeight) const
{
    if (!GetTransformedPoints(points))
        return 0;
    if (mode == 1) {
        for (size_t i = 0; i < points.GetSize(); ++i) {
            // Example: frontHeight 480 and y 100 give 380. Modes other than 1 return the
            // transformed points unchanged.
            points[i].y = float(frontHeight) - points[i].y;
            points[i].sideY = float(sideHeight) - points[i].sideY;
        }
    }
    return 1;
}

int CHint::DragEdge(int, bool, int, int)
{
    return 0;
}

int CHint::SetTolerance(int tolerance)
{
    // Zero or negative values are refused and the old tolerance stays.
    if (tolerance <= 0)
        return 0;
    m_tolerance = tolerance;
    m_modified = 1;
    return 1;
}

int CHint::SetHandleSize(int size)
{
    if (size <= 0)
        return 0;
    m_handleSize = size;
    m_modified = 1;
    return 1;
}

int CHint::SetAngleRange(int minAngle, int maxAngle)
{
    // Equal bounds are refused, because the range must contain more than one angle.
    if (minAngle >= maxAngle)
        return 0;
    m_minAngle = minAngle;
    m_maxAngle = maxAngle;
    m_modified = 1;
    return 1;
}

int CHint::SetAngle(int angle, bool side)
{
    // The bounds are inclusive: with the default range -45..45, both -45 and 45 are taken and 46
    // is refused.
    if (!IsUsable() || angle < m_minAngle || angle > m_maxAngle)
        return 0;
    (side ? m_sideAngle : m_frontAngle) = angle;
    m_modified = 1;
    return 1;
}

CHint::DragCursor CHint::GetDragCursor(int hitKind) const
{
    switch (hitKind) {
    case kHitPoint:
        return DragCursor::SizeAll;
    case kHitInside:
        return DragCursor::Move;
    default:
        // Any other value, kHitNone included, shows no drag cursor.
        return DragCursor::None;
    }
}

int CHint::GetPoint(int index, CVertex& point) const
{
    CVArray points;
    // The transformed list is a copy of the stored one of the same size, so an index checked
    // against the stored list also names a transformed point.
    if (!IsPointIndex(index) || !GetTransformedPoints(points))
        return 0;
    point = points[size_t(index)];
    return 1;
}

int CHint::SetPointPosition(int index, float first, float second, bool side)
{
    if (!IsPointIndex(index))
        return 0;
    // Writes the stored point; under a non-zero angle for that view the point is drawn rotated
    // away from this position.
    SetView((*m_points)[size_t(index)], side, first, second);
    m_modified = 1;
    return 1;
}

int CHint::MovePoint(int index, const CVertex& delta)
{
    if (!IsPointIndex(index))
        return 0;
    (*m_points)[size_t(index)] += delta;
    m_modified = 1;
    return 1;
}

int CHint::Translate(const CVertex& delta)
{
    if (!IsUsable())
        return 0;
    // The delta carries both views' coordinates, so both photos' outlines move at once.
    for (size_t i = 0; i < m_points->GetSize(); ++i)
        (*m_points)[i] += delta;
    m_modified = 1;
    return 1;
}

void CHint::MirrorSide(float width)
{
    // IsSet rather than IsUsable: a list shorter than RequiredPoints is mirrored too. Example:
    // width 400 turns z 100 into 300.
    if (!IsSet())
        return;
    for (size_t i = 0; i < m_points->GetSize(); ++i)
        (*m_points)[i].z = width - (*m_points)[i].z;
    m_modified = 1;
}

int CHint::HitTest(int x, int y, bool side, int& index) const
{
    // The index stays -1 on every path except a point hit.
    index = -1;
    CVArray points;
    if (!GetTransformedPoints(points))
        return kHitNone;
    const float fx = float(x), fy = float(y), tol = float(m_tolerance);
    // The first point in ViewPoints order wins, not the nearest. Example: tolerance 6 and a point
    // at (100, 100) take any x and y from 94 to 106.
    for (int i : ViewPoints(side)) {
        const CVertex& p = points[size_t(i)];
        if (std::fabs(First(p, side) - fx) <= tol && std::fabs(Second(p, side) - fy) <= tol) {
            index = i;
            return kHitPoint;
        }
    }
    const std::vector<int> outline = OutlinePoints(side);
    // Fewer than three outline points enclose no area.
    if (outline.size() < 3)
        return kHitNone;
    if (InsideMeansBox()) {
        // The box of the polygon as a region of whole pixels: left and top
        // edges belong to it, right and bottom ones do not.
        long minX = LONG_MAX, minY = LONG_MAX, maxX = LONG_MIN, maxY = LONG_MIN;
        for (int i : outline) {
            const long a = std::lround(First(points[size_t(i)], side));
            const long b = std::lround(Second(points[size_t(i)], side));
            minX = std::min(minX, a);
            maxX = std::max(maxX, a);
            minY = std::min(minY, b);
            maxY = std::max(maxY, b);
        }
        // Half-open: for an outline that rounds to x 10..20, x = 10 hits and x = 20 misses.
        return x >= minX && x < maxX && y >= minY && y < maxY ? kHitInside : kHitNone;
    }
    std::vector<std::pair<float, float>> poly;
    for (int i : outline)
        poly.emplace_back(First(points[size_t(i)], side), Second(points[size_t(i)], side));
    // Only the two diagonal corners of the tolerance square are tested; both must be inside, so
    // positions near the outline's edge can count as outside.
    return InsideWinding(poly, fx - tol, fy - tol) && InsideWinding(poly, fx + tol, fy + tol) ? kHitInside
                                                                                               : kHitNone;
}

int CHint::SetSelection(int index, uint32_t color)
{
    // The colour is stored even when the index is refused.
    m_selectionColor = color;
    // -1 is how the views drop the selection when a drag ends.
    if (index != -1 && !IsPointIndex(index))
        return 0;
    m_selectedPoint = index;
    return 1;
}

uint32_t CHint::SetColor(uint32_t color)
{
    // Marks the hint modified even when the colour does not change.
    m_modified = 1;
    return std::exchange(m_color, color);
}

void CHint::Copy(const CHint& other)
{
    // Copying onto itself returns early and does not mark the hint modified.
    if (&other == this)
        return;
    // A deep copy, so the two hints never share a list; a null list stays null.
    m_points = other.m_points ? std::make_unique<CVArray>(*other.m_points) : nullptr;
    m_set = other.m_set;
    m_minAngle = other.m_minAngle;
    m_maxAngle = other.m_maxAngle;
    m_frontAngle = other.m_frontAngle;
    m_sideAngle = other.m_sideAngle;
    m_tolerance = other.m_tolerance;
    m_handleSize = other.m_handleSize;
    m_selectionColor = other.m_selectionColor;
    m_color = other.m_color;
    m_selectedPoint = other.m_selectedPoint;
    m_modified = 1;
}

// ---- view ---------------------------------------------------------------

namespace {

// Far beyond any view, and small enough that sums of a few view positions
// cannot overflow: points read from a file may hold any value.
constexpr double kViewLimit = 1 << 24;

int ToViewAxis(float a, int imageOrigin, int viewOrigin, int viewSize, int imageSize)
{
    // A zero image size or a NaN coordinate maps to -2^24, far outside any view.
    if (imageSize == 0 || std::isnan(a))
        return int(-kViewLimit);
    // Rounds to a whole photo pixel first. Example: image 0..800 wide, view 0..400 and a = 301.4:
    // 301 * 400 / 800 = 150.5, which rounds to 151.
    const double photo = std::clamp(double(std::round(a)), -kViewLimit, kViewLimit);
    // a * b / c rounded to the nearest, halves away from zero.
    const double scaled = double(std::llround((photo - imageOrigin) * viewSize / imageSize));
    return int(std::clamp(viewOrigin + scaled, -kViewLimit, kViewLimit));
}

} // namespace

CHintPoint CHint::ToView(float a, float b, const CRect& view, const CRect& image)
{
    // x scales by the widths and y by the heights, so the two axes can scale differently.
    return { ToViewAxis(a, image.left, view.left, view.Width(), image.Width()),
             ToViewAxis(b, image.top, view.top, view.Height(), image.Height()) };
}

CHintPoint CHint::ToView(const CVertex& p, bool side, const CRect& view, const CRect& image)
{
    return ToView(First(p, side), Second(p, side), view, image);
}

void CHint::DrawHandle(CHintCanvas& canvas, CHintPoint at) const
{
    // Example: size 2 at (50, 50) gives the box 48..52 on both axes.
    canvas.Ellipse(at.x - m_handleSize, at.y - m_handleSize, at.x + m_handleSize, at.y + m_handleSize);
}

void CHint::GetUpdateRegion(int hitKind, int, const CRect& view, const CRect& image, bool side,
                            CUpdateRegion& region) const
{
    CVArray points;
    if (image.IsEmpty() || !GetTransformedPoints(points))
        return;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (int i : ViewPoints(side)) {
        const CHintPoint p = ToView(points[size_t(i)], side, view, image);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // No view points: the extremes kept their start values and nothing is added.
    if (minX > maxX)
        return;
    // Room to move: half the outline's size for one point, its whole size
    // for the outline, never less than a few pixels; around that the
    // selected handle (one pixel larger than the others) and the pen.
    const int size = std::max(maxX - minX, maxY - minY);
    // Example: an outline 40 by 30 pixels gives size 40, so reach is 20 for a point drag and 40
    // for an inside drag; an outline 6 pixels across still gets 8. With the default handle size of
    // 2 the margin is 4.
    const int reach = std::max(hitKind == kHitInside ? size : size / 2, 8);
    const int margin = m_handleSize + 2;
    const CRect grown { minX - reach - margin, minY - reach - margin, maxX + reach + margin + 1,
                        maxY + reach + margin + 1 };
    region.Add({ std::max(grown.left, view.left), std::max(grown.top, view.top), std::min(grown.right, view.right),
                 std::min(grown.bottom, view.bottom) });
}

void CHint::Draw(CHintCanvas& canvas, const CRect& view, const CRect& image, bool side) const
{
    CVArray points;
    if (image.IsEmpty() || !GetTransformedPoints(points))
        return;
    // Saved first so that RestoreState at the end undoes the pen, brush and background set below;
    // the two calls must stay paired.
    canvas.SaveState();
    canvas.SetTransparentBackground();
    canvas.SetPen(CHintCanvas::PenStyle::Dotted, 1, m_color);
    canvas.SetSolidBrush(m_color);
    if (side)
        DrawSide(canvas, view, image, points);
    else
        DrawFront(canvas, view, image, points);
    const std::vector<int> inView = ViewPoints(side);
    // The selection shows only when its index is among this view's points; -1 never matches.
    if (std::find(inView.begin(), inView.end(), m_selectedPoint) != inView.end()) {
        const CHintPoint p = ToView(points[size_t(m_selectedPoint)], side, view, image);
        // One pixel larger than DrawHandle's handles, and drawn after the outline so it lies on
        // top.
        const int s = m_handleSize + 1;
        canvas.SetPen(CHintCanvas::PenStyle::Dotted, 1, m_selectionColor);
        canvas.SetSolidBrush(m_selectionColor);
        canvas.Ellipse(p.x - s, p.y - s, p.x + s, p.y + s);
    }
    canvas.RestoreState();
}

// The base hint draws no outline; in Draw only the selected handle appears for it.
void CHint::DrawFront(CHintCanvas&, const CRect&, const CRect&, const CVArray&) const
{
}

void CHint::DrawSide(CHintCanvas&, const CRect&, const CRect&, const CVArray&) const
{
}
