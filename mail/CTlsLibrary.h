// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OpenSSL (libssl, libcrypto), loaded the first time a mail is sent (a
// CLazyLibrary): only the mail client's TLS uses it, and linked it would be
// loaded and relocated by every start. CTlsLibrary.cpp forwards each
// OpenSSL function the tree calls to the loaded library.

#include <string>

class CTlsLibrary {
public:
    // Loads libcrypto and libssl once per process; false, with why set to a
    // sentence naming the missing library, when they cannot be loaded.
    static bool Load(std::string* why = nullptr);
};
