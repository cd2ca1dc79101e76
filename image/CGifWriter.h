// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes single-image GIF files at 8 bits per pixel: the picture reduced to
// the fixed 256-colour palette with error diffusion (CFixedPalette), which
// is also the file's global colour table.

#include <string>

class CKXDib;

class CGifWriter {
public:
    // ImageResult::Success, InvalidBps for any depth but 8, InvalidParameter
    // for images wider or higher than 65535, FileWrite when the file cannot
    // be written (a partial file is removed), NoMemory.
    static int Write(const CKXDib& image, const std::string& path, int bitsPerPixel);
};
