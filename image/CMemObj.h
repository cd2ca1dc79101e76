// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An aligned raw memory block: scratch rows of the filters, and the pieces
// of the older stored image form (a header block and a pixel block).
//
// Record: DWORD 1, int alignment, DWORD byte length n, then n bytes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/CSerialObject.h"

class CMemObj : public CSerialObject {
public:
    static constexpr int kAlignment = 32;
    // Bytes allocated beyond the request, so the aligned start always fits.
    static constexpr size_t kSlack = 128;

    CMemObj() = default;
    explicit CMemObj(size_t size) { Alloc(size); }

    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter& ar) const override;
    void Load(CArchiveReader& ar, uint16_t schema) override;

    // Frees any previous block and allocates size bytes (zeroed), aligned to
    // 32 bytes. Size 0 keeps nothing and returns null; so does a failed
    // allocation.
    uint8_t* Alloc(size_t size);
    void Free();

    uint8_t* Data() { return m_aligned; }
    const uint8_t* Data() const { return m_aligned; }
    // Bytes requested (usable from Data()).
    size_t Size() const { return m_size; }
    int Alignment() const { return m_alignment; }

private:
    std::unique_ptr<uint8_t[]> m_raw;
    uint8_t* m_aligned = nullptr;
    size_t m_size = 0;
    int m_alignment = kAlignment;
};
