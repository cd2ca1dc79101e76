// SPDX-License-Identifier: GPL-3.0-or-later
// LZSS unpacker on arbitrary input: any result must be the size its header
// gives.
#include <cstdlib>

#include "container/CPacker.h"
#include "container/PackerLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPacker packer;
    auto out = packer.Unpack(data, size);
    if (out && out->size() != PackerLimits::ReadLE32(data + 5))
        std::abort();
    return 0;
}
