// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LZW packer: writes the stream CKXLZPacker reads, for any of the four
// types. It tracks the reader's table and code width exactly, so every code
// is written at the width the reader will read it with, and it writes a
// clear code whenever the reader's table is full.

#include <cstddef>
#include <cstdint>
#include <vector>

class CLzwEncoder {
public:
    // type 0..3 (largest code width 13, 14, 16, 17 bits).
    explicit CLzwEncoder(unsigned type = 2);

    // Packs length bytes; an input above 4 GiB - 1 or a type above 3 yields
    // an empty result.
    std::vector<uint8_t> Pack(const void* data, size_t length) const;

private:
    unsigned m_type;
};
