// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ShareSeamNormals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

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
    // mesh's size.
    float lo[3] = { positions[0].x, positions[0].y, positions[0].z }, hi[3] = { lo[0], lo[1], lo[2] };
    for (const Vektor_3& p : positions) {
        lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
        lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
        lo[2] = std::min(lo[2], p.z), hi[2] = std::max(hi[2], p.z);
    }
    const float size = std::max({ hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2] });
    const float near = size * 1e-6f;

    // Sorted along x with each position beside its index, so the scan for
    // near ones reads one array in order.
    struct Entry {
        Vektor_3 p;
        uint32_t index;
    };
    std::vector<Entry> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = { positions[i], uint32_t(i) };
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        return a.p.x < b.p.x || (a.p.x == b.p.x && a.index < b.index);
    });
    for (size_t i = 0; i < count; ++i) {
        const Vektor_3& p = order[i].p;
        for (size_t j = i + 1; j < count && order[j].p.x - p.x <= near; ++j) {
            const Vektor_3& q = order[j].p;
            if (std::fabs(q.y - p.y) <= near && std::fabs(q.z - p.z) <= near)
                parent[Root(parent, order[j].index)] = Root(parent, order[i].index);
        }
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
