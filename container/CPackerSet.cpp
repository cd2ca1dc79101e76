// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CPackerSet.h"

#include "container/CLzssEncoder.h"
#include "container/CLzwEncoder.h"

std::optional<std::vector<uint8_t>> CPackerSet::Unpack(unsigned packer, const void* block, size_t length)
{
    // Stored entries are copied as they are; a null block with length 0 gives an empty vector, but
    // a null block with any bytes is refused.
    if (packer == kStored) {
        if (!block && length)
            return std::nullopt;
        const auto* p = static_cast<const uint8_t*>(block);
        return std::vector<uint8_t>(p, p + length);
    }
    if (packer == kLzss)
        return m_lzss.Unpack(block, length);
    // Ranges are tested in rising order, so after 0 and 1 this catches 2..5 and the next test
    // 6..15; 16 and up fall through to nothing.
    if (packer <= kLzwLast)
        return m_lzw.Unpack(block, length);
    if (packer <= kGzipLast)
        return m_gzip.Unpack(block, length);
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> CPackerSet::Pack(unsigned packer, const void* data, size_t length)
{
    if (!data && length)
        return std::nullopt;
    if (packer == kStored) {
        const auto* p = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(p, p + length);
    }
    std::vector<uint8_t> out;
    if (packer == kLzss)
        out = CLzssEncoder().Pack(data, length);
    else if (packer <= kLzwLast)
        out = CLzwEncoder(packer - kLzwFirst).Pack(data, length);
    else if (packer <= kGzipLast) // zlib at 9 packs the containers' pictures a little tighter
        return CZipPacker(CZipPacker::Engine::Zlib).CompressToMemory(data, length, 9);
    else
        return std::nullopt;
    // An empty result from LZSS or LZW counts as failure; the gzip path returns before this test.
    if (out.empty())
        return std::nullopt;
    return out;
}
