// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the processor is: name, feature text, estimated clock and the flags
// other code chooses its paths by (the bitmap code reads the MMX flag).

#include <string>
#include <string_view>

class CCpuInfo {
public:
    struct Flags {
        bool identification = false;
        bool mmx = false;        // standard bit 23
        bool cmov = false;       // standard bit 15
        bool tsc = false;        // standard bit 4
        bool amd3dnow = false;   // extended bit 31
        bool sse = false;        // standard bit 25
    };

    // Filled on first use, clock measurement included.
    static const CCpuInfo& Instance();

    const std::string& Name() const { return m_name; }
    const std::string& Features() const { return m_features; }
    int ClockMHz() const { return m_clockMHz; }
    const Flags& GetFlags() const { return m_flags; }

    // The name and feature text for a vendor string and flags; rows are
    // tried top to bottom within a vendor.
    static void Describe(std::string_view vendor, const Flags& flags, std::string& name, std::string& features);

private:
    CCpuInfo();

    std::string m_name;
    std::string m_features;
    int m_clockMHz = 0;
    Flags m_flags;
};
