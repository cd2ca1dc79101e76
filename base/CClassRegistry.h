// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classes an archive reader may create from object records, by name.
// Whoever reads a file builds the registry of the classes that file may hold.

#include <string_view>
#include <vector>

struct CClassInfo;

class CClassRegistry {
public:
    CClassRegistry() = default;
    CClassRegistry(std::initializer_list<const CClassInfo*> classes);

    void Add(const CClassInfo& info);
    // Exact, case-sensitive name match; null when no class answers.
    const CClassInfo* Find(std::string_view name) const;

private:
    std::vector<const CClassInfo*> m_classes;
};
