// SPDX-License-Identifier: GPL-3.0-or-later
// LZW unpacker on arbitrary input: any result must be the size its header
// gives. The first byte picks the stream type so all four are reached.
#include <cstdlib>
#include <vector>

#include "container/CKXLZPacker.h"
#include "container/PackerLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CKXLZPacker packer;
    auto out = packer.Unpack(data, size);
    if (out && out->size() != PackerLimits::ReadLE32(data + 5))
        std::abort();
    // The same packer object decodes again from a clean state.
    auto again = packer.Unpack(data, size);
    if (again != out)
        std::abort();
    return 0;
}
