// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Limits every unpacker applies to the sizes that stream headers claim.
// Resources are small (the largest skin bitmap is a few megabytes), so a
// header that asks for more than this is damaged or hostile.

#include <cstddef>
#include <cstdint>

namespace PackerLimits {

constexpr size_t kMaxUnpackedSize = size_t(256) << 20;  // 256 MiB

inline uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void AppendLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

} // namespace PackerLimits
