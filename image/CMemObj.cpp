// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CMemObj.h"

#include <cstring>
#include <new>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

namespace {

constexpr uint32_t kRecordVersion = 1;

std::unique_ptr<CSerialObject> CreateMemObj()
{
    return std::make_unique<CMemObj>();
}

} // namespace

const CClassInfo& CMemObj::ClassInfo()
{
    static const CClassInfo info{"CMemObj", 1, false, &CreateMemObj};
    return info;
}

uint8_t* CMemObj::Alloc(size_t size)
{
    Free();
    if (size == 0 || size > SIZE_MAX - kSlack)
        return nullptr;
    std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[size + kSlack]());
    if (!raw)
        return nullptr;
    m_raw = std::move(raw);
    // Always 1 to 32 bytes past the raw start, as the stored form expects.
    const uintptr_t address = reinterpret_cast<uintptr_t>(m_raw.get());
    m_aligned = m_raw.get() + (kAlignment - address % kAlignment);
    m_size = size;
    return m_aligned;
}

void CMemObj::Free()
{
    m_raw.reset();
    m_aligned = nullptr;
    m_size = 0;
    m_alignment = kAlignment;
}

void CMemObj::Store(CArchiveWriter& ar) const
{
    ar.WriteDword(kRecordVersion);
    ar.WriteInt(m_alignment);
    ar.WriteDword(uint32_t(m_size));
    if (m_size)
        ar.WriteBytes(m_aligned, m_size);
}

void CMemObj::Load(CArchiveReader& ar, uint16_t /*schema*/)
{
    const uint32_t version = ar.ReadDword();
    if (version != kRecordVersion)
        throw CArchiveException(CArchiveException::Cause::BadData,
                                "CMemObj: unknown record version " + std::to_string(version));
    // The stored alignment is always 32; the block is re-aligned on reading
    // whatever it says.
    ar.ReadInt();
    const uint32_t size = ar.ReadDword();
    ar.Require(size); // never allocate for bytes that are not there
    Free();
    if (size == 0)
        return;
    if (!Alloc(size))
        throw CArchiveException(CArchiveException::Cause::TooLarge,
                                "CMemObj: cannot allocate " + std::to_string(size) + " bytes");
    ar.ReadBytes(m_aligned, size);
}
