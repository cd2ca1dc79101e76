// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CItemSource.h"

#include "skin/CItemAccessible.h"

CItemSource::~CItemSource()
{
    // Zero ids mark slots that were never filled. Each registered interface is removed from Qt's
    // registry, which deletes it.
    for (QAccessible::Id id : m_items)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* CItemSource::Item(QWidget* widget, QAccessibleInterface* container, int index) const
{
    // An out-of-range index gives null and leaves the cache untouched.
    if (index < 0 || index >= ItemCount())
        return nullptr;
    if (size_t(index) >= m_items.size())
        m_items.resize(size_t(index) + 1, 0);
    // A cached id returns the interface registered earlier, so each index keeps one identity
    // across calls.
    if (QAccessible::Id id = m_items[size_t(index)])
        return QAccessible::accessibleInterface(id);
    // The const_cast is there because the cache is filled from a const method, while the item
    // later calls the non-const ItemPress through this pointer.
    auto* item = new CItemAccessible(widget, container, const_cast<CItemSource*>(this), index);
    m_items[size_t(index)] = QAccessible::registerAccessibleInterface(item);
    return item;
}

int CItemSource::IndexOfItem(const QAccessibleInterface* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] && QAccessible::accessibleInterface(m_items[i]) == item)
            return int(i) < ItemCount() ? int(i) : -1;
    return -1;
}
