// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libsecret, loaded the first time a mail password is stored or looked up
// (a CLazyLibrary): linked, it and the GIO libraries it brings would be
// loaded by every start. CSecretLibrary.cpp forwards each libsecret function
// the tree calls to the loaded library.

#include <string>

class CSecretLibrary {
public:
    // Loads libsecret once per process; false, with why set to a sentence
    // naming it, when it cannot be loaded.
    static bool Load(std::string* why = nullptr);
};
