// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads TGA files into 32-bit images: true-colour (15, 16, 24 or 32 bits),
// gray (8 bits, or 16 as gray and alpha bytes) and colour-mapped (8 or
// 16-bit indices into a map of 15, 16, 24 or 32-bit entries), each
// uncompressed or run-length encoded, with either row order and either
// column order. Pixels keep their alpha when the file declares alpha bits
// (the top bit of a 16-bit colour, the fourth byte of a 32-bit one, the
// second byte of 16-bit gray); every other pixel comes out opaque.

#include <cstddef>
#include <cstdint>

class CKXDib;

class CTgaReader {
public:
    // Pictures with more pixels than this are refused (a 256 MiB image).
    static constexpr long long kMaxPixels = 64ll * 1024 * 1024;

    // ImageResult::Success, FileFormat for data that is not a TGA file we
    // can read (the target is then untouched), NoMemory.
    static int Read(const uint8_t* data, size_t size, CKXDib& target);
};
