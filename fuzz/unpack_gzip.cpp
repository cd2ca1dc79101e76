// SPDX-License-Identifier: GPL-3.0-or-later
// gzip unpacker on arbitrary input.
#include "container/CZipPacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZipPacker packer;
    (void)packer.Unpack(data, size);
    return 0;
}
