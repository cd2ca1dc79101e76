// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CStartupChecks.h"

#include <fstream>
#include <sstream>

CStartupVerdict CStartupChecks::CheckMemory(uint64_t freeBytes)
{
    CStartupVerdict v;
    // The bounds are inclusive: exactly kVeryLowMemory stops the program, and one byte more only
    // warns.
    if (freeBytes <= kVeryLowMemory) {
        v.proceed = false;
        v.titleKey = QStringLiteral("IDS_VT_ERROR");
        v.textKey = QStringLiteral("IDS_VERY_LOW_MEM");
    } else if (freeBytes <= kLowMemory) {
        v.titleKey = QStringLiteral("IDS_WARNING");
        v.textKey = QStringLiteral("IDS_LOW_MEM");
    }
    return v;
}

CStartupVerdict CStartupChecks::CheckScreen(int depth, int width, int height)
{
    CStartupVerdict v;
    // Depth is checked first, so an 8-bit 640x480 screen reports colour depth, not size.
    if (depth <= 8) {
        v.proceed = false;
        v.textKey = QStringLiteral("ColorDepthMessage");
    } else if (width < 800 || height < 600) {
        v.proceed = false;
        v.textKey = QStringLiteral("ScreenResMessage");
    }
    // Both stopping cases share the error title; a screen that passes gets no keys.
    if (!v.proceed)
        v.titleKey = QStringLiteral("IDS_VT_ERROR");
    return v;
}

CStartupVerdict CStartupChecks::Check(const CStartupFacts& facts)
{
    const CStartupVerdict memory = CheckMemory(facts.freeBytes);
    if (!memory.proceed)
        return memory;
    const CStartupVerdict screen = CheckScreen(facts.depth, facts.screenWidth, facts.screenHeight);
    if (!screen.proceed)
        return screen;
    // Returning memory keeps a low-memory warning when the screen passes. Otherwise its keys are
    // empty.
    return memory;
}

uint64_t CStartupChecks::FreeBytesFromMeminfo(const std::string& meminfo)
{
    std::istringstream in(meminfo);
    std::string key;
    uint64_t value = 0;
    std::string unit;
    uint64_t available = 0, memFree = 0, swapFree = 0;
    bool haveAvailable = false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // Lines without both a name and a number are skipped.
        if (!(fields >> key >> value))
            continue;
        fields >> unit;
        // A kB figure is scaled to bytes, so "MemAvailable: 2048 kB" gives 2097152.
        const uint64_t bytes = unit == "kB" ? value * 1024 : value;
        if (key == "MemAvailable:") {
            available = bytes;
            haveAvailable = true;
        } else if (key == "MemFree:") {
            memFree = bytes;
        } else if (key == "SwapFree:") {
            swapFree = bytes;
        }
    }
    // MemFree is used only when MemAvailable is missing, and SwapFree is added either way. An
    // empty text gives 0.
    return (haveAvailable ? available : memFree) + swapFree;
}

uint64_t CStartupChecks::FreeBytes()
{
    // An unreadable file gives an empty text and so 0, which CheckMemory treats as very low
    // memory.
    std::ifstream file("/proc/meminfo");
    std::stringstream text;
    text << file.rdbuf();
    return FreeBytesFromMeminfo(text.str());
}
