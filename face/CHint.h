// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An outline the user places on both photos (nose or ear): control points
// with a front-photo position (x, y) and a side-photo position (z, side-view
// y), two rotation angles within a range, and the look of its handles.
//
// Positions are photo pixels, y down. The "transformed" points are the
// points rotated by the view angles; hit tests, drawing and the face
// builder work on those, editing works on the stored points. Operations on
// a hint that is not set (or whose stored list is too short for its kind),
// or with a point index outside the list, return 0 and change nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "face/CHintCanvas.h"
#include "image/CRect.h"
#include "model/CVArray.h"

class CArchiveReader;
class CArchiveWriter;
class CUpdateRegion;

class CHint {
public:
    static constexpr uint32_t kDefaultColor = 0xffff7f7f;
    static constexpr uint32_t kDefaultSelectionColor = 0xff0000ff;

    // What a hit test finds under the cursor.
    enum HitKind { kHitNone = 0, kHitPoint = 1, kHitInside = 2 };
    // The cursor shown while hovering or dragging: the four-way sizing
    // arrows over a point, the move cursor over the inside of an outline.
    enum class DragCursor { None, SizeAll, Move };

    CHint() = default;
    explicit CHint(uint32_t color)
        : m_color(color)
    {
    }
    virtual ~CHint() = default;
    CHint(const CHint&) = delete;
    CHint& operator=(const CHint&) = delete;

    // Set once the hint has points.
    bool IsSet() const { return m_set != 0 && m_points != nullptr; }
    const CVArray* GetPointList() const { return m_points.get(); }
    // Takes the points (null removes them) and marks the hint set and modified.
    void SetPointList(std::unique_ptr<CVArray> points);

    bool IsModified() const { return m_modified != 0; }
    int SetModified(int modified);

    // Drops the points, zeroes both angles and marks the hint not set; the
    // modified flag stays as it is.
    void Reset();
    // Reset, marked modified.
    void Clear();

    // Bounding box of the view's points (front: x, y; side: z, side-view y)
    // of the stored points; 0 when not set.
    virtual int GetBounds(bool side, float& minX, float& minY, float& maxX, float& maxY) const;
    // Moves the hint into the rectangle (right and bottom are the largest
    // positions allowed) when its box fits, else clamps every point of that
    // view into it.
    virtual int MoveIntoRect(const CRect& rect, bool side);
    // A copy of the points rotated by the front angle (x, y) and the side
    // angle (z, side-view y), each about the centre of its view's box.
    virtual int GetTransformedPoints(CVArray& points) const;
    // The transformed points; mode 1 turns y into frontHeight - y and the
    // side-view y into sideHeight - side-view y (heights above the bottom).
    virtual int GetPoints(CVArray& points, int mode, int frontHeight, int sideHeight) const;
    // Dragging a whole edge is not offered by the hit test; always 0.
    virtual int DragEdge(int edgeKind, bool side, int dx, int dy);

    int GetTolerance() const { return m_tolerance; }
    int SetTolerance(int tolerance);
    int GetHandleSize() const { return m_handleSize; }
    int SetHandleSize(int size);
    int GetMinAngle() const { return m_minAngle; }
    int GetMaxAngle() const { return m_maxAngle; }
    // Needs min < max.
    int SetAngleRange(int minAngle, int maxAngle);
    int GetFrontAngle() const { return m_frontAngle; }
    int GetSideAngle() const { return m_sideAngle; }
    int GetAngle(bool side) const { return side ? m_sideAngle : m_frontAngle; }
    // Needs points and an angle within the range.
    int SetAngle(int angle, bool side);

    DragCursor GetDragCursor(int hitKind) const;

    // The transformed point.
    int GetPoint(int index, CVertex& point) const;
    // Front view: x, y; side view: z, side-view y.
    virtual int SetPointPosition(int index, float first, float second, bool side);
    // Adds the delta (all nine values) to one point.
    virtual int MovePoint(int index, const CVertex& delta);
    // Adds the delta to every point.
    int Translate(const CVertex& delta);
    // Mirrors the side-photo columns across a side photo width pixels wide,
    // for the same photo turned the other way.
    void MirrorSide(float width);

    // On the transformed points of the view, at photo position (x, y):
    // kHitPoint with the index of the first point within the tolerance,
    // else kHitInside when the position is inside the outline, else
    // kHitNone (index -1).
    virtual int HitTest(int x, int y, bool side, int& index) const;

    int GetSelectedPoint() const { return m_selectedPoint; }
    uint32_t GetSelectionColor() const { return m_selectionColor; }
    // Always takes the colour; the index when it names a point or is -1
    // (no selection).
    int SetSelection(int index, uint32_t color);

    uint32_t GetColor() const { return m_color; }
    // Returns the previous colour.
    uint32_t SetColor(uint32_t color);

    // Points, flags, angles, range, tolerance, handle size, colours and
    // selection of the other hint; marks this one modified.
    void Copy(const CHint& other);

    // Adds to the region (view pixels) the area a drag of this kind may
    // reach and must redraw: the outline's box with its handles (the
    // selected one drawn one pixel larger), widened by room to move a
    // point (hit kind 1) or the whole outline (kind 2), within the view.
    virtual void GetUpdateRegion(int hitKind, int selectedPoint, const CRect& view, const CRect& image, bool side,
                                 CUpdateRegion& region) const;
    // Draws the view's outline when the hint is set; the canvas's pen,
    // brush and background mode are as before afterwards. Photo positions
    // map into the view rectangle by the ratio of the view to the image.
    void Draw(CHintCanvas& canvas, const CRect& view, const CRect& image, bool side) const;

    // Hint record: DWORD 1, the set flag, the point list (only when set),
    // colours, selection, angle range, angles, handle size and tolerance.
    // Both clear the modified flag. Reading refuses another record version.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);

protected:
    // Points a usable hint of this kind has at the least.
    virtual size_t RequiredPoints() const { return 1; }
    // The points that belong to a view: hit candidates, its box, and the
    // points whose selection shows in it.
    virtual std::vector<int> ViewPoints(bool side) const;
    // The polygon that is the inside of the outline in a view.
    virtual std::vector<int> OutlinePoints(bool side) const;
    // Whether "inside" means the box of the outline polygon rather than
    // both tolerance corners lying within the polygon itself.
    virtual bool InsideMeansBox() const { return false; }
    virtual void DrawFront(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const;
    virtual void DrawSide(CHintCanvas& canvas, const CRect& view, const CRect& image, const CVArray& points) const;

    bool IsUsable() const { return IsSet() && m_points->GetSize() >= RequiredPoints(); }
    bool IsPointIndex(int index) const { return IsUsable() && index >= 0 && size_t(index) < m_points->GetSize(); }
    // A photo position (front: x, y; side: z, side-view y) in view pixels.
    static CHintPoint ToView(float a, float b, const CRect& view, const CRect& image);
    static CHintPoint ToView(const CVertex& p, bool side, const CRect& view, const CRect& image);
    // A round handle of the hint's colour centred on a view position.
    void DrawHandle(CHintCanvas& canvas, CHintPoint at) const;

    int m_minAngle = -45;
    int m_maxAngle = 45;
    int m_frontAngle = 0;
    int m_sideAngle = 0;
    int m_tolerance = 6;
    int m_handleSize = 2;
    uint32_t m_selectionColor = kDefaultSelectionColor;
    uint32_t m_color = kDefaultColor;
    int m_selectedPoint = -1;
    int m_modified = 0;
    int m_set = 0;
    std::unique_ptr<CVArray> m_points;
};
