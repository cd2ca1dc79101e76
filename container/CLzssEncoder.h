// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LZSS packer: writes the stream CPacker reads. Matches are found with hash
// chains over three-byte prefixes within the last 4096 bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

class CLzssEncoder {
public:
    // chainDepth bounds the candidates tried per position (speed against size).
    explicit CLzssEncoder(unsigned chainDepth = 64)
        : m_chainDepth(chainDepth)
    {
    }

    // Packs length bytes; inputs above 4 GiB - 1 cannot be described by the
    // header and yield an empty result.
    std::vector<uint8_t> Pack(const void* data, size_t length) const;

private:
    unsigned m_chainDepth;
};
