// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds an earlier vertex at (nearly) the same position without scanning
// every vertex. Positions are hashed per cell: where floats are coarser
// than the 1e-11 tolerance (magnitudes above about 1e-4) only equal values
// can match and each value is its own cell; below that, cells are 1e-11
// wide and a lookup probes the neighbouring cells too.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/VertexRecords.h"

class CVertexIndex {
public:
    static constexpr double kTolerance = 1e-11;

    void Clear();
    // Indexes positions[0..count).
    void Rebuild(const Vektor_3* positions, size_t count);
    void Insert(const Vektor_3& p, uint32_t index);
    // The highest index whose x, y and z each lie within the tolerance of p
    // (the one a search from the last vertex backwards meets first), or -1.
    int64_t Find(const Vektor_3* positions, const Vektor_3& p) const;
    size_t Count() const { return m_count; }

private:
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    std::unordered_map<Key, std::vector<uint32_t>, KeyHash> m_cells;
    size_t m_count = 0;
};
