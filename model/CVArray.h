// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An ordered list of points (a hint curve or a face description ring). The
// list owns its points; copying copies every point.

#include <cstddef>
#include <vector>

#include "base/CSerialObject.h"
#include "model/CVertex.h"

class CVArray : public CSerialObject {
public:
    size_t GetSize() const { return m_points.size(); }
    bool IsEmpty() const { return m_points.empty(); }
    CVertex& operator[](size_t i) { return m_points[i]; }
    const CVertex& operator[](size_t i) const { return m_points[i]; }
    size_t Add(const CVertex& point);
    void InsertAt(size_t index, const CVertex& point);
    void RemoveAt(size_t index);
    void RemoveAll() { m_points.clear(); }

    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    // Count field, one CVertex object record per point, then DWORD 1.
    void Store(CArchiveWriter& ar) const override;
    // Replaces the points; a null point record is refused.
    void Load(CArchiveReader& ar, uint16_t schema) override;

private:
    std::vector<CVertex> m_points;
};
