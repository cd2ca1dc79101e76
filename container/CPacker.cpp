// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CPacker.h"

#include <algorithm>

#include "container/PackerLimits.h"

// The ring buffer is not kept as such: the output block holds every byte the
// ring ever held, so a reference becomes a copy from an earlier place in the
// output. Only references into the ring's initial contents (before any
// output existed) need the ring's starting bytes: spaces at 0..4077 and
// zeros at 4078..4095.
static uint8_t InitialRingByte(int64_t virtualPos)
{
    // virtualPos is in -4096..-1; output position p sits at ring index
    // (4078 + p) mod 4096.
    unsigned index = unsigned(int64_t(CPacker::kRingStart) + int64_t(CPacker::kRingSize) + virtualPos) & (CPacker::kRingSize - 1);
    return index < CPacker::kRingStart ? uint8_t(' ') : uint8_t(0);
}

std::optional<std::vector<uint8_t>> CPacker::Unpack(const void* block, size_t length) const
{
    if (!block || length < kHeaderSize)
        return std::nullopt;
    const auto* in = static_cast<const uint8_t*>(block);
    if (in[4] != kMethod)
        return std::nullopt;
    const size_t size = PackerLimits::ReadLE32(in + 5);
    // A flag byte and eight references (17 bytes) produce at most 144 bytes.
    const uint64_t reachable = (uint64_t(length - kHeaderSize) + 16) / 17 * 144;
    if (size > PackerLimits::kMaxUnpackedSize || size > reachable)
        return std::nullopt;

    std::vector<uint8_t> result(size);
    uint8_t* out = result.data();
    const uint8_t* p = in + kHeaderSize;
    const uint8_t* const end = in + length;
    size_t pos = 0;
    unsigned flags = 0;

    while (pos < size) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            if (p == end)
                return std::nullopt;
            flags = *p++ | 0xFF00u;
        }
        if (flags & 1) {
            if (p == end)
                return std::nullopt;
            out[pos++] = *p++;
            continue;
        }
        if (end - p < 2)
            return std::nullopt;
        const unsigned ringPos = p[0] | ((p[1] & 0xF0u) << 4);
        size_t count = (p[1] & 0x0Fu) + kMinMatch;
        p += 2;
        // Distance back from the write position; 0 means a full ring back.
        const unsigned ringWrite = unsigned((kRingStart + pos) & (kRingSize - 1));
        size_t distance = (ringWrite - ringPos) & (kRingSize - 1);
        if (distance == 0)
            distance = kRingSize;
        // Bytes beyond the size in the header are dropped; nothing after
        // them can reach the output, so the decode ends there.
        count = std::min(count, size - pos);
        if (distance <= pos) {
            // Byte by byte: a reference may overlap the bytes it produces.
            const uint8_t* src = out + pos - distance;
            uint8_t* dst = out + pos;
            for (size_t k = 0; k < count; ++k)
                dst[k] = src[k];
        } else {
            for (size_t k = 0; k < count; ++k) {
                int64_t from = int64_t(pos + k) - int64_t(distance);
                out[pos + k] = from < 0 ? InitialRingByte(from) : out[from];
            }
        }
        pos += count;
    }
    return result;
}
