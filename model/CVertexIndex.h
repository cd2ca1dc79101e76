// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds earlier vertices at (nearly) the same position without scanning
// every vertex. Positions are hashed per cell: where floats are coarser
// than the tolerance (magnitudes above 2^24 tolerances) only equal values
// can match and each value is its own cell; below that, cells are one
// tolerance wide and a lookup probes the neighbouring cells too. A
// tolerance of 0 (or not a number) matches equal positions only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "base/VertexRecords.h"

class CVertexIndex {
public:
    // The mesh's own: corners within it are one vertex.
    static constexpr double kTolerance = 1e-11;

    explicit CVertexIndex(double tolerance = kTolerance);

    void Clear();
    // Indexes positions[0..count).
    void Rebuild(const Vektor_3* positions, size_t count);
    void Insert(const Vektor_3& p, uint32_t index);
    // The highest index whose x, y and z each lie within the tolerance of p
    // (the one a search from the last vertex backwards meets first), or -1.
    int64_t Find(const Vektor_3* positions, const Vektor_3& p) const;
    // Calls near with every index within the tolerance of p.
    void ForEachNear(const Vektor_3* positions, const Vektor_3& p, const std::function<void(uint32_t)>& near) const;
    size_t Count() const { return m_count; }

private:
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    bool IsFine(float v) const;
    int64_t Cell(float v) const;
    bool Near(float value, float candidate) const;

    double m_tolerance;
    double m_fineLimit; // below this magnitude neighbouring floats may match
    std::unordered_map<Key, std::vector<uint32_t>, KeyHash> m_cells;
    size_t m_count = 0;
};
