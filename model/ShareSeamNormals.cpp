// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ShareSeamNormals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "model/CVertexIndex.h"

namespace {

float Dot(const Vektor_3& a, const Vektor_3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The root of i's group, halving the path on the way.
size_t Root(std::vector<size_t>& parent, size_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

} // namespace

std::vector<size_t> SamePositionGroups(const std::vector<Vektor_3>& positions)
{
    const size_t count = positions.size();
    std::vector<size_t> parent(count);
    std::iota(parent.begin(), parent.end(), size_t(0));
    if (count < 2)
        return parent;
    // The two sides of a seam are worked out apart (a ring closed at 0 and
    // at a full turn), so "one position" is one within a millionth of the
    // mesh's size, but never more than kMostApart: one vertex flung far
    // away (a damaged file) must not make the whole head one position.
    float lo[3] = { positions[0].x, positions[0].y, positions[0].z }, hi[3] = { lo[0], lo[1], lo[2] };
    for (const Vektor_3& p : positions) {
        lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
        lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
        lo[2] = std::min(lo[2], p.z), hi[2] = std::max(hi[2], p.z);
    }
    const float size = std::max({ hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2] });
    const float near = size * 1e-6f > 0 ? std::min(size * 1e-6f, kMostApart) : 0.0f;

    // Equal positions join at once, so that many at one place cost no
    // comparisons; each other one is compared with those in its cell of
    // the grid and the cells beside it.
    struct Bits {
        uint32_t x, y, z;
        bool operator==(const Bits&) const = default;
    };
    struct BitsHash {
        size_t operator()(const Bits& b) const
        {
            return size_t((uint64_t(b.x) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(b.y) * 0xC2B2AE3D27D4EB4Full)
                          ^ (uint64_t(b.z) * 0x165667B19E3779F9ull));
        }
    };
    std::unordered_map<Bits, uint32_t, BitsHash> first;
    first.reserve(count);
    CVertexIndex index(near);
    for (size_t i = 0; i < count; ++i) {
        const Vektor_3& p = positions[i];
        const auto join = [&](uint32_t j) { parent[Root(parent, j)] = Root(parent, i); };
        if (!std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z)) {
            Bits bits;
            std::memcpy(&bits, &p, sizeof bits);
            const auto [at, added] = first.emplace(bits, uint32_t(i));
            if (!added) {
                join(at->second);
                continue;
            }
        }
        index.ForEachNear(positions.data(), p, join);
        index.Insert(p, uint32_t(i));
    }

    // Halving leaves a path's start one step short of its root.
    for (size_t i = 0; i < count; ++i)
        parent[i] = Root(parent, i);
    return parent;
}

void ShareSeamNormals(const std::vector<Vektor_3>& positions, std::vector<Vektor_3>& normals)
{
    constexpr double kSeamDegrees = 30;
    const size_t count = positions.size();
    if (normals.size() != count || count < 2)
        return;
    const float least = float(std::cos(kSeamDegrees * 3.14159265358979 / 180));

    const std::vector<size_t> parent = SamePositionGroups(positions);

    // The corners of each group of more than one, together.
    std::vector<size_t> byGroup(count);
    std::iota(byGroup.begin(), byGroup.end(), size_t(0));
    std::sort(byGroup.begin(), byGroup.end(), [&](size_t a, size_t b) { return parent[a] < parent[b]; });
    std::vector<Vektor_3> shared;
    for (size_t first = 0; first < count;) {
        size_t end = first + 1;
        while (end < count && parent[byGroup[end]] == parent[byGroup[first]])
            ++end;
        if (end - first > 1) {
            // Worked out for the whole group before any is changed.
            shared.clear();
            for (size_t i = first; i < end; ++i) {
                const Vektor_3& n = normals[byGroup[i]];
                Vektor_3 sum { 0, 0, 0 };
                for (size_t j = first; j < end; ++j) {
                    const Vektor_3& m = normals[byGroup[j]];
                    if (Dot(n, m) >= least)
                        sum = { sum.x + m.x, sum.y + m.y, sum.z + m.z };
                }
                const float length = std::sqrt(Dot(sum, sum));
                shared.push_back(length > 0 ? Vektor_3 { sum.x / length, sum.y / length, sum.z / length } : n);
            }
            for (size_t i = first; i < end; ++i)
                normals[byGroup[i]] = shared[i - first];
        }
        first = end;
    }
}
