// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CLzssEncoder.h"

#include <algorithm>
#include <cstring>

#include "container/CPacker.h"
#include "container/PackerLimits.h"

namespace {

constexpr unsigned kHashBits = 15;
constexpr uint32_t kNone = UINT32_MAX;

// Multiplicative hash of the next three bytes, keeping the top 15 bits of the 32-bit product
// (0..32767). The caller must have three bytes left to read.
unsigned Hash3(const uint8_t* p)
{
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
}

// Collects items eight at a time behind their flag byte.
class ItemWriter {
public:
    explicit ItemWriter(std::vector<uint8_t>& out)
        : m_out(out)
    {
    }
    void Literal(uint8_t b)
    {
        Begin();
        // Flag bit m_used set to 1 marks a literal, least significant bit first, as CPacker reads
        // it. A reference leaves its bit at the 0 the flag byte started with.
        m_out[m_flagAt] |= uint8_t(1u << m_used);
        m_out.push_back(b);
        ++m_used;
    }
    void Reference(unsigned ringPos, unsigned count)
    {
        Begin();
        m_out.push_back(uint8_t(ringPos & 0xFF));
        // The high nibble holds bits 8..11 of the 12-bit ring position and the low nibble holds
        // count minus 3, so count must be 3..18. For example, ringPos 0x9AB with count 5 gives the
        // bytes AB then 92.
        m_out.push_back(uint8_t(((ringPos >> 4) & 0xF0) | (count - CPacker::kMinMatch)));
        ++m_used;
    }

private:
    void Begin()
    {
        // A new flag byte is opened on the first item and after every eighth.
        if (m_used == 8 || m_flagAt == SIZE_MAX) {
            m_flagAt = m_out.size();
            m_out.push_back(0);
            m_used = 0;
        }
    }
    std::vector<uint8_t>& m_out;
    size_t m_flagAt = SIZE_MAX;
    unsigned m_used = 0;
};

} // namespace

std::vector<uint8_t> CLzssEncoder::Pack(const void* data, size_t length) const
{
    std::vector<uint8_t> out;
    if (length > UINT32_MAX)
        return out;
    const auto* in = static_cast<const uint8_t*>(data);
    out.resize(CPacker::kHeaderSize);
    std::memcpy(out.data(), "LZSS", 4);
    out[4] = CPacker::kMethod;
    PackerLimits::AppendLE32(out.data() + 5, uint32_t(length));
    // Worst case is all literals: one byte each plus one flag byte per eight items.
    out.reserve(CPacker::kHeaderSize + length + length / 8 + 2);

    // head: newest position with a hash; chain: the position before it with
    // the same hash, indexed by position modulo the window.
    std::vector<uint32_t> head(size_t(1) << kHashBits, kNone);
    // Only one window of positions is needed, so slots are indexed by position modulo 4096 and get
    // reused.
    std::vector<uint32_t> chain(CPacker::kRingSize, kNone);
    auto insert = [&](size_t pos) {
        // Positions with fewer than three bytes left are not hashed, since Hash3 would read past
        // the input.
        if (pos + CPacker::kMinMatch > length)
            return;
        unsigned h = Hash3(in + pos);
        chain[pos & (CPacker::kRingSize - 1)] = head[h];
        head[h] = uint32_t(pos);
    };

    ItemWriter items(out);
    size_t pos = 0;
    while (pos < length) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        const size_t limit = std::min<size_t>(CPacker::kMaxMatch, length - pos);
        if (limit >= CPacker::kMinMatch) {
            uint32_t candidate = head[Hash3(in + pos)];
            unsigned depth = m_chainDepth;
            while (candidate != kNone && depth-- > 0) {
                const size_t distance = pos - candidate;
                // A distance of exactly 4096 is kept: its ring position equals the write position,
                // which CPacker decodes as a full ring back.
                if (distance > CPacker::kRingSize)
                    break;
                size_t n = 0;
                while (n < limit && in[candidate + n] == in[pos + n])
                    ++n;
                if (n > bestLength) {
                    bestLength = n;
                    bestDistance = distance;
                    // A match at the limit cannot be beaten, so the chain walk stops.
                    if (n == limit)
                        break;
                }
                const uint32_t older = chain[candidate & (CPacker::kRingSize - 1)];
                // Chain slots are reused after a window; an entry that is not
                // older than its successor belongs to a newer position.
                if (older == kNone || older >= candidate)
                    break;
                candidate = older;
            }
        }
        if (bestLength >= CPacker::kMinMatch) {
            // Output position p sits at ring index (4078 + p) mod 4096. For example, pos 100 with
            // distance 10 gives (4078 + 90) & 4095 = 72.
            const unsigned ringPos = unsigned(CPacker::kRingStart + pos - bestDistance) & (CPacker::kRingSize - 1);
            items.Reference(ringPos, unsigned(bestLength));
            // Every covered position is hashed so that later matches can start inside this one.
            for (size_t k = 0; k < bestLength; ++k)
                insert(pos + k);
            pos += bestLength;
        } else {
            items.Literal(in[pos]);
            insert(pos);
            ++pos;
        }
    }
    return out;
}
