// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CVertexIndex.h"

#include <cmath>
#include <cstring>

namespace {

// Below this magnitude neighbouring floats can lie within the tolerance of
// each other; above it (float spacing over 1.4e-11) only equal values do.
constexpr double kFineLimit = 1.0 / 4096;
// Fine cells lie in -2.5e7..2.5e7; coarse ones are moved well clear of them.
constexpr int64_t kCoarseBase = int64_t(1) << 40;

bool IsFine(float v) { return std::fabs(double(v)) < kFineLimit; }

int64_t Cell(float v)
{
    if (IsFine(v))
        return int64_t(std::floor(double(v) / CVertexIndex::kTolerance));
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return kCoarseBase + int64_t(bits);
}

bool Near(float value, float candidate)
{
    double v = value, c = candidate;
    return v - CVertexIndex::kTolerance <= c && c <= v + CVertexIndex::kTolerance;
}

} // namespace

size_t CVertexIndex::KeyHash::operator()(const Key& k) const
{
    uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return size_t(h ^ (h >> 29));
}

void CVertexIndex::Clear()
{
    m_cells.clear();
    m_count = 0;
}

void CVertexIndex::Rebuild(const Vektor_3* positions, size_t count)
{
    Clear();
    m_cells.reserve(count);
    for (size_t i = 0; i < count; ++i)
        Insert(positions[i], uint32_t(i));
}

void CVertexIndex::Insert(const Vektor_3& p, uint32_t index)
{
    m_cells[Key { Cell(p.x), Cell(p.y), Cell(p.z) }].push_back(index);
    ++m_count;
}

int64_t CVertexIndex::Find(const Vektor_3* positions, const Vektor_3& p) const
{
    const Key centre { Cell(p.x), Cell(p.y), Cell(p.z) };
    // A fine coordinate may match in the neighbouring cell on either side.
    const int rx = IsFine(p.x) ? 1 : 0, ry = IsFine(p.y) ? 1 : 0, rz = IsFine(p.z) ? 1 : 0;
    int64_t best = -1;
    for (int dx = -rx; dx <= rx; ++dx) {
        for (int dy = -ry; dy <= ry; ++dy) {
            for (int dz = -rz; dz <= rz; ++dz) {
                auto it = m_cells.find(Key { centre.x + dx, centre.y + dy, centre.z + dz });
                if (it == m_cells.end())
                    continue;
                for (uint32_t i : it->second) {
                    const Vektor_3& c = positions[i];
                    if (int64_t(i) > best && Near(p.x, c.x) && Near(p.y, c.y) && Near(p.z, c.z))
                        best = i;
                }
            }
        }
    }
    return best;
}
