// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks made before the main window is shown, as decisions on facts
// gathered from the system: free memory (/proc/meminfo), the screen's
// colour depth and size (QScreen). Kept apart from the gathering so the
// decisions can be tried with any facts.

#include <QString>

#include <cstdint>
#include <string>

struct CStartupFacts {
    uint64_t freeBytes = 0;  // memory available plus free swap
    int depth = 32;          // bits per pixel of the screen
    int screenWidth = 0;
    int screenHeight = 0;
};

struct CStartupVerdict {
    bool proceed = true;
    // Message to show (container text key) with its title key; empty for none.
    QString textKey;
    QString titleKey;
};

class CStartupChecks {
public:
    // At most this much free memory stops the program; at most the warning
    // figure warns and goes on.
    static constexpr uint64_t kVeryLowMemory = 50'000'000ull + 2'097'152ull;
    static constexpr uint64_t kLowMemory = 100'000'000ull + 2'097'152ull;

    static CStartupVerdict CheckMemory(uint64_t freeBytes);
    // Colour depth of 8 bits or less, then a screen under 800 x 600, stop.
    static CStartupVerdict CheckScreen(int depth, int width, int height);
    // Memory first, then the screen; the first verdict that stops or warns
    // (a warning is overridden by a later stop).
    static CStartupVerdict Check(const CStartupFacts& facts);

    // MemAvailable + SwapFree of a /proc/meminfo text, in bytes; 0 when
    // neither is there (MemFree stands in for a kernel without MemAvailable).
    static uint64_t FreeBytesFromMeminfo(const std::string& meminfo);
    static uint64_t FreeBytes();
};
