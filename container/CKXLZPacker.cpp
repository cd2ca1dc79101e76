// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CKXLZPacker.h"

#include <algorithm>
#include <cstring>

#include "container/PackerLimits.h"

namespace {

struct TypeInfo {
    unsigned maxWidth;
    unsigned tableSize;
};
constexpr TypeInfo kTypes[CKXLZPacker::kTypeCount] = { { 13, 9029 }, { 14, 18041 }, { 16, 67049 }, { 17, 135001 } };

// Copies count bytes from an earlier, non-overlapping place in the output.
inline void CopyString(uint8_t* dst, const uint8_t* src, size_t count)
{
    if (count <= 16) {
        for (size_t k = 0; k < count; ++k)
            dst[k] = src[k];
    } else {
        std::memcpy(dst, src, count);
    }
}

} // namespace

unsigned CKXLZPacker::MaxWidth(unsigned type)
{
    return type < kTypeCount ? kTypes[type].maxWidth : 0;
}

unsigned CKXLZPacker::TableSize(unsigned type)
{
    return type < kTypeCount ? kTypes[type].tableSize : 0;
}

std::optional<std::vector<uint8_t>> CKXLZPacker::Unpack(const void* block, size_t length)
{
    if (!block || length < kHeaderSize)
        return std::nullopt;
    const auto* in = static_cast<const uint8_t*>(block);
    const unsigned type = in[4];
    if (type >= kTypeCount)
        return std::nullopt;
    const size_t size = PackerLimits::ReadLE32(in + 5);
    // Each code needs at least 9 bits and yields at most kMaxLinks + 2 bytes
    // (a string at the link limit plus its own first byte).
    const uint64_t reachable = (uint64_t(length - kHeaderSize) * 8 / kMinWidth + 1) * (kMaxLinks + 2);
    if (size > PackerLimits::kMaxUnpackedSize || size > reachable)
        return std::nullopt;

    const unsigned maxWidth = kTypes[type].maxWidth;
    m_table.resize(size_t(1) << maxWidth);
    std::vector<uint8_t> result(size);
    uint8_t* out = result.data();

    const uint8_t* p = in + kHeaderSize;
    const uint8_t* const end = in + length;
    uint64_t bits = 0;
    unsigned bitCount = 0;
    unsigned width = kMinWidth;
    unsigned next = kFirstFree;
    bool havePrevious = false;
    size_t prevPos = 0;
    size_t prevLength = 0;
    size_t pos = 0;

    // The stream may go on after the last byte that fits (or carry its end
    // code late); once the output is full nothing more can reach it.
    while (pos < size) {
        while (bitCount < width) {
            if (p == end)
                return std::nullopt;
            bits = (bits << 8) | *p++;
            bitCount += 8;
        }
        bitCount -= width;
        const unsigned code = unsigned(bits >> bitCount) & ((1u << width) - 1);

        if (code == kEndCode)
            return std::nullopt; // ended before the size in the header
        if (code == kClearCode) {
            width = kMinWidth;
            next = kFirstFree;
            havePrevious = false;
            continue;
        }
        if (!havePrevious) {
            if (code > 0xFF)
                return std::nullopt;
            out[pos] = uint8_t(code);
            prevPos = pos;
            prevLength = 1;
            ++pos;
            havePrevious = true;
            continue;
        }

        const size_t start = pos;
        size_t stringLength;
        if (code >= next) {
            // Not yet in the table: the previous string and its own first byte.
            if (prevLength - 1 > kMaxLinks)
                return std::nullopt;
            stringLength = prevLength + 1;
            const size_t n = std::min(prevLength, size - pos);
            CopyString(out + pos, out + prevPos, n);
            pos += n;
            if (pos < size)
                out[pos++] = out[prevPos];
        } else if (code <= 0xFF) {
            stringLength = 1;
            out[pos++] = uint8_t(code);
        } else {
            const Entry e = m_table[code];
            if (e.length - 1 > kMaxLinks)
                return std::nullopt;
            stringLength = e.length;
            const size_t n = std::min<size_t>(e.length, size - pos);
            CopyString(out + pos, out + e.pos, n);
            pos += n;
        }

        if (next <= (1u << width) - 1) {
            // The previous string followed by the first byte just output; the
            // two lie next to each other in the output.
            m_table[next] = Entry { uint32_t(prevPos), uint32_t(prevLength + 1) };
            ++next;
            if (next == (1u << width) - 1 && width < maxWidth)
                ++width;
        }
        prevPos = start;
        prevLength = stringLength;
    }
    return result;
}
