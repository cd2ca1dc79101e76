// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder for the user's instance locks and sockets: $XDG_RUNTIME_DIR
// when it is a folder of the user's own that nobody else may write to,
// else a private folder under the user's cache folder
// (${XDG_CACHE_HOME:-~/.cache}/vtplus/runtime), made with mode 0700 and
// checked before every use: a folder, not a symbolic link, owned by the
// user, not writable by anyone else. Never a name in a folder other users may
// write to (such as /tmp), where another user could create it first.

#include <string>

class CRuntimeFolder {
public:
    // The folder, or an empty string when no safe one can be had (why is
    // then in Problem()).
    static std::string Path();
    // The file of that name in the folder, or an empty string.
    static std::string File(const std::string& name);
    // Why the last Path() found no folder, empty when it found one.
    static std::string Problem();
};
