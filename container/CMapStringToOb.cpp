// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CMapStringToOb.h"

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

const CClassInfo& CMapStringToOb::ClassInfo()
{
    static const CClassInfo info { "CMapStringToOb", 0, false, [] { return std::unique_ptr<CSerialObject>(new CMapStringToOb); } };
    return info;
}

void CMapStringToOb::Store(CArchiveWriter& ar) const
{
    ar.WriteCount(uint32_t(m_pairs.size()));
    for (const auto& [name, object] : m_pairs) {
        ar.WriteText(name);
        ar.WriteObject(object.get());
    }
}

void CMapStringToOb::Load(CArchiveReader& ar, uint16_t)
{
    // A pair takes at least a one-byte text length and a two-byte tag.
    const uint32_t count = ar.ReadCount(3);
    m_pairs.clear();
    m_pairs.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string name = ar.ReadText();
        auto object = ar.ReadObject();
        // A back-reference to the map itself would make it own itself and
        // never be freed.
        if (object.get() == this)
            throw CArchiveException(CArchiveException::Cause::BadData, "name map: entry \"" + name + "\" is the map itself");
        m_pairs.emplace_back(std::move(name), std::move(object));
    }
}
