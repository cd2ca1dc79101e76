// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CWndInfo.h"

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

namespace {

// A 32-bit count of text fields (at least one byte each).
std::vector<std::string> ReadTextList(CArchiveReader& ar)
{
    const uint32_t count = ar.ReadDword();
    // Each text takes at least one byte, so a count above the bytes left cannot be genuine: 1000
    // names in 200 bytes throws here, before reserve asks for room for 1000 strings.
    if (count > ar.Remaining())
        throw CArchiveException(CArchiveException::Cause::TooLarge,
            "skin record: list of " + std::to_string(count) + " names in " + std::to_string(ar.Remaining()) + " bytes");
    std::vector<std::string> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        list.push_back(ar.ReadText());
    return list;
}

void WriteTextList(CArchiveWriter& ar, const std::vector<std::string>& list)
{
    ar.WriteDword(uint32_t(list.size()));
    for (const auto& s : list)
        ar.WriteText(s);
}

} // namespace

const CClassInfo& CWndInfo::ClassInfo()
{
    static const CClassInfo info { "CWndInfo", 1, true, [] { return std::unique_ptr<CSerialObject>(new CWndInfo); } };
    return info;
}

void CWndInfo::Store(CArchiveWriter& ar) const
{
    // The record's own schema dword comes first and is always the current one, so the sound list
    // is always written.
    ar.WriteDword(kSchema);
    ar.WriteText(m_strText);
    ar.WriteText(m_strTitle);
    ar.WriteInt(m_nLeft);
    ar.WriteInt(m_nTop);
    ar.WriteInt(m_nWidth);
    ar.WriteInt(m_nHeight);
    ar.WriteDword(m_dwUser1);
    ar.WriteDword(m_dwUser2);
    WriteTextList(ar, m_listImages);
    WriteTextList(ar, m_listSounds);
}

void CWndInfo::Load(CArchiveReader& ar, uint16_t)
{
    // Load goes by this dword, not by the schema argument: only a value equal to kSchema (2)
    // brings a sound list, and any other leaves m_listSounds empty.
    const uint32_t schema = ar.ReadDword();
    // Fields follow in the same order Store writes them.
    m_strText = ar.ReadText();
    m_strTitle = ar.ReadText();
    m_nLeft = ar.ReadInt();
    m_nTop = ar.ReadInt();
    m_nWidth = ar.ReadInt();
    m_nHeight = ar.ReadInt();
    m_dwUser1 = ar.ReadDword();
    m_dwUser2 = ar.ReadDword();
    m_listImages = ReadTextList(ar);
    m_listSounds.clear();
    if (schema == kSchema)
        m_listSounds = ReadTextList(ar);
}
