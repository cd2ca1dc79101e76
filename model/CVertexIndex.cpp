// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CVertexIndex.h"

#include <cmath>
#include <cstring>

namespace {

// Fine cells lie within +-2^24 of 0; coarse ones are moved well clear.
constexpr int64_t kCoarseBase = int64_t(1) << 40;

} // namespace

// A negative or NaN tolerance fails the test and becomes 0, which makes the fine limit 0 too, so
// every value then falls in a coarse cell. With the default 1e-11 the limit is 1e-11 * 2^24, about
// 1.68e-4.
CVertexIndex::CVertexIndex(double tolerance)
    : m_tolerance(tolerance > 0 ? tolerance : 0)
    // Floats of magnitude 2^24 tolerances and more lie more than one
    // tolerance apart (a float's spacing is over 2^-24 of its magnitude).
    , m_fineLimit(m_tolerance * double(1 << 24))
{
}

bool CVertexIndex::IsFine(float v) const
{
    return std::fabs(double(v)) < m_fineLimit;
}

int64_t CVertexIndex::Cell(float v) const
{
    // One tolerance per cell: with tolerance 0.5, 1.2 lands in cell 2 and -0.2 in cell -1.
    if (IsFine(v))
        return int64_t(std::floor(double(v) / m_tolerance));
    // A coarse value's cell is its bit pattern, offset so it cannot meet a fine cell.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return kCoarseBase + int64_t(bits);
}

bool CVertexIndex::Near(float value, float candidate) const
{
    double v = value, c = candidate;
    // Inclusive bounds, worked in double so the sums do not round in float.
    return v - m_tolerance <= c && c <= v + m_tolerance;
}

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
    // Nothing removes an earlier entry: inserting an index twice lists it twice, and the count
    // counts insertions.
    m_cells[Key { Cell(p.x), Cell(p.y), Cell(p.z) }].push_back(index);
    ++m_count;
}

void CVertexIndex::ForEachNear(const Vektor_3* positions, const Vektor_3& p,
                               const std::function<void(uint32_t)>& near) const
{
    const Key centre { Cell(p.x), Cell(p.y), Cell(p.z) };
    // A fine coordinate may match in the neighbouring cell on either side.
    const int rx = IsFine(p.x) ? 1 : 0, ry = IsFine(p.y) ? 1 : 0, rz = IsFine(p.z) ? 1 : 0;
    // Up to 27 cells are probed when all three coordinates are fine, and one when none is.
    for (int dx = -rx; dx <= rx; ++dx) {
        for (int dy = -ry; dy <= ry; ++dy) {
            for (int dz = -rz; dz <= rz; ++dz) {
                auto it = m_cells.find(Key { centre.x + dx, centre.y + dy, centre.z + dz });
                if (it == m_cells.end())
                    continue;
                for (uint32_t i : it->second) {
                    // positions must hold an entry for every inserted index, since it is read by
                    // index here.
                    const Vektor_3& c = positions[i];
                    if (Near(p.x, c.x) && Near(p.y, c.y) && Near(p.z, c.z))
                        near(i);
                }
            }
        }
    }
}

int64_t CVertexIndex::Find(const Vektor_3* positions, const Vektor_3& p) const
{
    int64_t best = -1;
    ForEachNear(positions, p, [&](uint32_t i) {
        // The largest index wins whatever order the cells are walked in.
        if (int64_t(i) > best)
            best = i;
    });
    return best;
}
