// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libdeflate, loaded the first time something is compressed (a
// CLazyLibrary): it deflates whole blocks two to three times faster than
// zlib at the same level, with output as small or smaller. Only the gzip
// packer's compression uses it; inflating stays with zlib, and without
// libdeflate the packer compresses with zlib as before.
// CDeflateLibrary.cpp forwards each libdeflate function the tree calls.

#include <string>

class CDeflateLibrary {
public:
    // Loads libdeflate once per process; false, with why set to a sentence
    // naming the missing library, when it cannot be loaded.
    static bool Load(std::string* why = nullptr);
};
