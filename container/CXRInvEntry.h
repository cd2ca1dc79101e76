// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One inventory entry of a resource container: where an entry's stored
// bytes lie, what they hold and how they are packed.

#include <cstdint>

#include "base/CSerialObject.h"

class CXRInvEntry : public CSerialObject {
public:
    // Entry kinds; any other value is raw bytes (sounds).
    static constexpr uint32_t kObject = 2;
    static constexpr uint32_t kText = 3;
    static constexpr uint32_t kRaw = 1;

    CXRInvEntry() = default;
    CXRInvEntry(uint32_t offset, uint32_t kind, uint32_t packer, uint32_t size)
        : m_offset(offset)
        , m_kind(kind)
        , m_packer(packer)
        , m_size(size)
    {
    }

    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter& ar) const override;
    void Load(CArchiveReader& ar, uint16_t schema) override;

    uint32_t m_offset = 0;  // from the start of the file
    uint32_t m_kind = 0;
    uint32_t m_packer = 0;
    uint32_t m_size = 0;    // stored (packed) bytes
};
