// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SANE (libsane), loaded the first time scanners are looked for (a
// CLazyLibrary): linked, it and the USB and device libraries it brings would
// be loaded by every start. CSaneLibrary.cpp forwards each SANE function the
// tree calls to the loaded library.

#include <string>

class CSaneLibrary {
public:
    // Loads libsane once per process; false, with why set to a sentence
    // naming it, when it cannot be loaded.
    static bool Load(std::string* why = nullptr);
};
