// SPDX-License-Identifier: GPL-3.0-or-later
// TGA files from untrusted bytes. A file that reads must give a 32-bit
// image of the size its header names; one that does not must leave the
// target as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/CKXDib.h"
#include "image/CTgaReader.h"
#include "image/ImageResult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CKXDib image(1, 1, 32);
    image.FillValue(0x5a5a5a5a);
    const int result = CTgaReader::Read(data, size, image);
    if (result == ImageResult::Success) {
        if (size < 18 || image.GetBitsPerPixel() != 32 || image.GetWidth() != (data[12] | data[13] << 8)
            || image.GetHeight() != (data[14] | data[15] << 8))
            std::abort();
    } else if (image.GetWidth() != 1 || image.GetRow(0)[0] != 0x5a) {
        std::abort();
    }
    return 0;
}
