// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LZW unpacker (packer numbers 2 to 5).
//
// Stream: 4 ignored bytes, a type byte 0..3 that fixes the largest code
// width, the unpacked size as a 32-bit little-endian integer, then codes
// read most significant bit first, starting 9 bits wide. Code 256 clears
// the table, 257 ends the data, 258 is the first free code; the width grows
// as soon as the next free code equals 2^width - 1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CKXLZPacker {
public:
    static constexpr size_t kHeaderSize = 9;
    static constexpr unsigned kClearCode = 256;
    static constexpr unsigned kEndCode = 257;
    static constexpr unsigned kFirstFree = 258;
    static constexpr unsigned kMinWidth = 9;
    static constexpr unsigned kTypeCount = 4;
    // A string is found by following at most this many prefix links.
    static constexpr unsigned kMaxLinks = 4000;

    // Largest code width and table size of a stream type (0..3).
    static unsigned MaxWidth(unsigned type);
    static unsigned TableSize(unsigned type);

    // The unpacked bytes, or nothing when the header is refused, the size is
    // beyond PackerLimits, a code is impossible (a first code that is not a
    // byte, a string longer than the link limit) or the stream ends before
    // it has produced the size its header gives.
    std::optional<std::vector<uint8_t>> Unpack(const void* block, size_t length);

private:
    // Every table string was output once already, so an entry is where that
    // copy starts in the output and how long it is.
    struct Entry {
        uint32_t pos;
        uint32_t length;
    };
    std::vector<Entry> m_table;
};
