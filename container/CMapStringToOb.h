// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stored form of a map from names to objects: a count field, then for
// each pair the name as a text field and the object as an object record.
// Pairs keep the order they were read or added in.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CSerialObject.h"

class CMapStringToOb : public CSerialObject {
public:
    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter& ar) const override;
    void Load(CArchiveReader& ar, uint16_t schema) override;

    std::vector<std::pair<std::string, std::shared_ptr<CSerialObject>>> m_pairs;
};
