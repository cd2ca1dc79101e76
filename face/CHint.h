#pragma once
// An outline the user places on both photos (nose or ear): control points
// with a front-photo position (x, y) and a side-photo position (z, side-view
// y), two rotation angles within a range, and the look of its handles. This
// holds the state the project keeps; the editing operations build on it.

#include <cstdint>
#include <memory>

#include "model/CVArray.h"

class CArchiveReader;
class CArchiveWriter;

class CHint {
public:
    static constexpr uint32_t kDefaultColor = 0xffff7f7f;
    static constexpr uint32_t kDefaultSelectionColor = 0xff0000ff;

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

    uint32_t GetColor() const { return m_color; }
    uint32_t GetSelectionColor() const { return m_selectionColor; }
    int GetSelectedPoint() const { return m_selectedPoint; }
    int GetMinAngle() const { return m_minAngle; }
    int GetMaxAngle() const { return m_maxAngle; }
    int GetFrontAngle() const { return m_frontAngle; }
    int GetSideAngle() const { return m_sideAngle; }
    int GetHandleSize() const { return m_handleSize; }
    int GetTolerance() const { return m_tolerance; }

    // Hint record: DWORD 1, the set flag, the point list (only when set),
    // colours, selection, angle range, angles, handle size and tolerance.
    // Both clear the modified flag. Reading refuses another record version.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);

protected:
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
