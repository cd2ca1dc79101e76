// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CXRInventory.h"

#include <algorithm>

#include "container/CMapStringToOb.h"
#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

const CClassInfo& CXRInventory::ClassInfo()
{
    static const CClassInfo info { "CXRInventory", 1, true, [] { return std::unique_ptr<CSerialObject>(new CXRInventory); } };
    return info;
}

const CClassRegistry& CXRInventory::Classes()
{
    // Only these three classes can be created while an inventory is read, since ReadInventory
    // passes this registry to its reader.
    static const CClassRegistry classes { &CXRInventory::ClassInfo(), &CMapStringToOb::ClassInfo(), &CXRInvEntry::ClassInfo() };
    return classes;
}

void CXRInventory::Store(CArchiveWriter& ar) const
{
    CMapStringToOb map;
    std::vector<const Map::value_type*> sorted;
    for (const auto& pair : m_entries)
        sorted.push_back(&pair);
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->first < b->first; });
    for (const auto* pair : sorted)
        map.m_pairs.emplace_back(pair->first, std::make_shared<CXRInvEntry>(pair->second));
    ar.WriteObject(&map);
}

void CXRInventory::Load(CArchiveReader& ar, uint16_t)
{
    auto map = ar.ReadObjectOf<CMapStringToOb>();
    if (!map)
        throw CArchiveException(CArchiveException::Cause::BadData, "inventory: no name map");
    // Earlier entries are dropped first; reserve sizes the map for the pair count, which may
    // exceed the final count when names repeat.
    m_entries.clear();
    m_entries.reserve(map->m_pairs.size());
    for (const auto& [name, object] : map->m_pairs) {
        if (!object || !object->IsKindOf(CXRInvEntry::ClassInfo()))
            throw CArchiveException(CArchiveException::Cause::BadData, "inventory: entry \"" + name + "\" is not an inventory entry");
        // The entry is copied out of the read object, so the inventory keeps no reference to the
        // objects the reader made.
        m_entries[name] = static_cast<const CXRInvEntry&>(*object);
    }
}

const CXRInvEntry* CXRInventory::Find(std::string_view name) const
{
    // The transparent NameHash with std::equal_to<> lets a string_view be looked up without
    // building a std::string.
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}
