// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CClassRegistry.h"

#include "base/CSerialObject.h"

CClassRegistry::CClassRegistry(std::initializer_list<const CClassInfo*> classes)
{
    for (const CClassInfo* info : classes)
        Add(*info);
}

// Stores only the address of info, so that info must outlive the registry.
void CClassRegistry::Add(const CClassInfo& info)
{
    // A name already registered is skipped, so the first class added under it wins.
    if (!Find(info.name))
        m_classes.push_back(&info);
}

const CClassInfo* CClassRegistry::Find(std::string_view name) const
{
    for (const CClassInfo* info : m_classes) {
        if (info->name == name)
            return info;
    }
    return nullptr;
}
