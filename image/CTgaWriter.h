// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes uncompressed true-colour TGA files, rows from the bottom up: 32
// bits per pixel with an 8-bit alpha channel, or 24 bits. A 16-bit image
// is written at 24 bits when asked for 16 (TGA readers disagree about
// 16-bit files; the wider form loses nothing).

#include <string>

class CKXDib;

class CTgaWriter {
public:
    // ImageResult::Success, InvalidBps for other depths, InvalidParameter
    // for images wider or higher than 65535, FileWrite when the file cannot
    // be written (a partial file is removed), NoMemory.
    static int Write(const CKXDib& image, const std::string& path, int bitsPerPixel);
};
