// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The inventory of a resource container: entry names (exact, case-sensitive)
// to their inventory entries, in a hash map. Stored as an object record
// holding one CMapStringToOb of CXRInvEntry records.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "container/CXRInvEntry.h"
#include "base/CClassRegistry.h"
#include "base/CSerialObject.h"

class CXRInventory : public CSerialObject {
public:
    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    // Pairs are written sorted by name, so one source gives one file.
    void Store(CArchiveWriter& ar) const override;
    // Refuses a pair whose object is not a CXRInvEntry; with a name given
    // twice the later pair wins.
    void Load(CArchiveReader& ar, uint16_t schema) override;

    // The classes an inventory record is made of.
    static const CClassRegistry& Classes();

    const CXRInvEntry* Find(std::string_view name) const;
    void Set(const std::string& name, const CXRInvEntry& entry) { m_entries[name] = entry; }

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    using Map = std::unordered_map<std::string, CXRInvEntry, NameHash, std::equal_to<>>;
    const Map& Entries() const { return m_entries; }

private:
    Map m_entries;
};
