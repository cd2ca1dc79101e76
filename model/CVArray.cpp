// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CVArray.h"

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

#include <string>

size_t CVArray::Add(const CVertex& point)
{
    m_points.push_back(point);
    // The new point's index, which is the size after the append less one.
    return m_points.size() - 1;
}

void CVArray::InsertAt(size_t index, const CVertex& point)
{
    // An index past the end appends instead: with three points, index 7 inserts at 3.
    if (index > m_points.size())
        index = m_points.size();
    m_points.insert(m_points.begin() + std::ptrdiff_t(index), point);
}

void CVArray::RemoveAt(size_t index)
{
    // An index past the end leaves the list unchanged.
    if (index < m_points.size())
        m_points.erase(m_points.begin() + std::ptrdiff_t(index));
}

const CClassInfo& CVArray::ClassInfo()
{
    // Registered as schema 1; the factory makes an empty list for Load to fill.
    static const CClassInfo info { "CVArray", 1, false, [] { return std::unique_ptr<CSerialObject>(new CVArray); } };
    return info;
}

void CVArray::Store(CArchiveWriter& ar) const
{
    ar.WriteCount(uint32_t(m_points.size()));
    for (const CVertex& p : m_points)
        ar.WriteObject(&p);
    // Trailing DWORD that Load reads and does not check.
    ar.WriteDword(1);
}

void CVArray::Load(CArchiveReader& ar, uint16_t)
{
    // Load replaces rather than appends; if a record throws, the points read before it stay.
    m_points.clear();
    // Every point record takes at least a two-byte tag.
    uint32_t count = ar.ReadCount(2);
    m_points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::shared_ptr<CVertex> p = ar.ReadObjectOf<CVertex>();
        if (!p)
            throw CArchiveException(CArchiveException::Cause::BadData, "CVArray: point " + std::to_string(i) + " is null");
        // A back-reference to a point read before yields a copy: each list
        // owns its points.
        m_points.push_back(*p);
    }
    ar.ReadDword();
}
