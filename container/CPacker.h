// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LZSS unpacker (packer number 1).
//
// Stream: 4 ignored bytes, a method byte that must be 2, the unpacked size
// as a 32-bit little-endian integer, then groups of eight items led by a
// flag byte (least significant bit first): 1 = one literal byte, 0 = a
// two-byte reference into a 4096-byte ring (12-bit ring position, 4-bit
// length - 3). The ring starts as 4078 spaces with the write position at
// 4078.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CPacker {
public:
    static constexpr uint8_t kMethod = 2;
    static constexpr size_t kHeaderSize = 9;
    static constexpr unsigned kRingSize = 4096;
    static constexpr unsigned kRingStart = 4078;
    static constexpr unsigned kMinMatch = 3;
    static constexpr unsigned kMaxMatch = 18;

    // The unpacked bytes, or nothing when the header is refused, the size is
    // beyond what the input could hold (or beyond PackerLimits), or the
    // stream ends before it has produced the size its header gives.
    std::optional<std::vector<uint8_t>> Unpack(const void* block, size_t length) const;
};
