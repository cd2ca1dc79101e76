// SPDX-License-Identifier: GPL-3.0-or-later
// Every encoder against its decoder: the first byte picks the packer, the
// rest is the payload, which must come back unchanged.
#include <cstdlib>
#include <cstring>

#include "container/CPackerSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned packer = 1 + data[0] % 6; // LZSS, LZW types 0..3, gzip
    const uint8_t* payload = data + 1;
    const size_t length = size - 1;
    auto packed = CPackerSet::Pack(packer, payload, length);
    if (!packed) {
        if (packer != 6)
            std::abort(); // only gzip may refuse (incompressible input)
        return 0;
    }
    CPackerSet set;
    auto out = set.Unpack(packer, packed->data(), packed->size());
    if (!out || out->size() != length || (length && std::memcmp(out->data(), payload, length)))
        std::abort();
    return 0;
}
