// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes BMP files: 32 bits per pixel with a 108-byte header and colour
// masks (so readers see the alpha channel), 24 and 16 (5-5-5) bits with the
// plain 40-byte header, 8 bits as indices into the fixed palette.

#include <string>

class CKXDib;

class CBmpWriter {
public:
    // ImageResult::Success, InvalidBps for any other depth, FileWrite when
    // the file cannot be written (a partial file is removed), NoMemory.
    static int Write(const CKXDib& image, const std::string& path, int bitsPerPixel);
};
