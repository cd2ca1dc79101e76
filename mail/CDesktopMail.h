// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands one attachment to the desktop's mail program through xdg-email,
// which opens the user's compose window and returns at once. The mail
// program reads the file later, so the attachment is placed in a private
// folder of its own (made with an unpredictable name, owner only) that
// outlives the call; drops older than a day are swept at the next hand-over.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CDesktopMail {
public:
    // Exit codes of xdg-email besides 0, plus our own for a program that
    // could not be started at all.
    static constexpr int NotStarted = -1;
    static constexpr long kKeepSeconds = 24 * 60 * 60;

    // The folder the drops go into: $XDG_CACHE_HOME (or ~/.cache)/vtplus/mail.
    static std::string DropBase();
    // Writes data as dir/displayName in a fresh private folder under base
    // and returns its path; empty when it cannot be written. displayName
    // loses any folder part and characters a file name must not hold.
    static std::string PlaceAttachment(const std::string& base, const std::string& displayName,
                                       std::span<const uint8_t> data);
    // Removes drops under base older than maxAgeSeconds.
    static void Sweep(const std::string& base, long maxAgeSeconds = kKeepSeconds);
    // The command line for xdg-email.
    static std::vector<std::string> Arguments(const std::string& subject, const std::string& attachmentPath);
    // Runs program (found on PATH) with the arguments and waits for it;
    // its exit code, or NotStarted.
    static int Run(const std::vector<std::string>& argv);
};
