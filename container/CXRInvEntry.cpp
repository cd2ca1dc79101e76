// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CXRInvEntry.h"

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

const CClassInfo& CXRInvEntry::ClassInfo()
{
    static const CClassInfo info { "CXRInvEntry", 1, true, [] { return std::unique_ptr<CSerialObject>(new CXRInvEntry); } };
    return info;
}

void CXRInvEntry::Store(CArchiveWriter& ar) const
{
    // Four dwords in this order; Load reads them back in the same order and ignores its schema
    // argument, so both sides must change together.
    ar.WriteDword(m_offset);
    ar.WriteDword(m_kind);
    ar.WriteDword(m_packer);
    ar.WriteDword(m_size);
}

void CXRInvEntry::Load(CArchiveReader& ar, uint16_t)
{
    // Values are taken as read; ReadInventory checks offset and size against the data.
    m_offset = ar.ReadDword();
    m_kind = ar.ReadDword();
    m_packer = ar.ReadDword();
    m_size = ar.ReadDword();
}
