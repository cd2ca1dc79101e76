// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three packers behind one packer number, as container entries name
// them: 0 stored, 1 LZSS, 2..5 LZW (stream types 0..3), 6..15 gzip.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "container/CKXLZPacker.h"
#include "container/CPacker.h"
#include "container/CZipPacker.h"

class CPackerSet {
public:
    static constexpr unsigned kStored = 0;
    static constexpr unsigned kLzss = 1;
    static constexpr unsigned kLzwFirst = 2;
    static constexpr unsigned kLzwLast = 5;
    static constexpr unsigned kGzipFirst = 6;
    static constexpr unsigned kGzipLast = 15;

    static bool IsKnown(unsigned packer) { return packer <= kGzipLast; }

    // Unpacks with the packer of that number (packer 0 copies). Nothing for
    // an unknown number or a block the packer refuses.
    std::optional<std::vector<uint8_t>> Unpack(unsigned packer, const void* block, size_t length);

    // Packs with the packer of that number: LZW packer n writes stream type
    // n - 2, gzip writes one member at level 9. Nothing for an unknown
    // number, or when gzip cannot shrink the data (see CZipPacker).
    static std::optional<std::vector<uint8_t>> Pack(unsigned packer, const void* data, size_t length);

private:
    CPacker m_lzss;
    CKXLZPacker m_lzw;
    CZipPacker m_gzip;
};
