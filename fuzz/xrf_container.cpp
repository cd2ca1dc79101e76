// SPDX-License-Identifier: GPL-3.0-or-later
// Resource container on arbitrary file contents: Open, then every entry the
// inventory names is loaded and fetched raw, plus a few names it may lack.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "container/CXRFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The container maps a file, so the input goes through one.
    static const std::string path = "/tmp/fuzz_xrf_" + std::to_string(getpid()) + ".xrf";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CXRFile file;
    if (file.Open(path) != CXRFile::Ok)
        return 0;
    auto entries = file.Entries();
    entries.emplace_back("IDS_VT_ERROR", CXRInvEntry());
    entries.emplace_back("", CXRInvEntry());
    for (const auto& [name, entry] : entries) {
        CXRFile::Item item;
        file.LoadObject(name, item);
        const uint8_t* bytes = nullptr;
        uint32_t packer = 0, length = 0;
        if (file.GetRaw(name, bytes, packer, length) == CXRFile::Ok && length) {
            // The stored bytes must be readable where they are.
            volatile uint8_t sink = bytes[0] ^ bytes[length - 1];
            (void)sink;
        }
    }
    file.Close();
    return 0;
}
