// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/CCpuInfo.h"

#include <chrono>
#include <cpuid.h>
#include <cstring>
#include <random>
#include <x86intrin.h>

// Builds the processor description that Instance() hands out. The constructor reads CPUID leaf 1
// and the extended leaf 0x80000001 for the feature flags. Describe turns the first four characters
// of the vendor string, together with those flags, into a name and a feature text. A busy loop
// timed against the time-stamp counter then estimates the clock. Instance() builds its one static
// object on its first call, so all of this work, the timing loop included, happens at that moment.
static std::string VendorString()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    // A failed query returns an empty string, which matches none of the vendor prefixes in
    // Describe.
    if (!__get_cpuid(0, &a, &b, &c, &d))
        return {};
    // The twelve vendor characters arrive in EBX, EDX, ECX order, so the copies follow b, d, c and
    // not register-letter order.
    char vendor[12];
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    return std::string(vendor, 12);
}

// Cycles counted over a fixed busy loop, divided by the wall time it took.
static int MeasureClockMHz()
{
    // A fixed seed makes every run do the same work, and the volatile sum keeps the compiler from
    // removing the loop.
    std::minstd_rand random(12345);
    auto t0 = std::chrono::steady_clock::now();
    unsigned long long c0 = __rdtsc();
    volatile double sum = 0;
    for (int i = 0; i < 1000000; ++i)
        sum = sum + double(random() % 19) * i * 0.5;
    unsigned long long c1 = __rdtsc();
    auto t1 = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    // A zero elapsed time would divide by zero, and a counter that did not advance gives no
    // cycles, so both cases report 0.
    if (ms <= 0 || c1 <= c0)
        return 0;
    // Cycles per microsecond equals MHz. For example, 2,000,000,000 cycles over 1000 ms gives 2e9
    // / (1000 * 1000) = 2000.
    return int(double(c1 - c0) / (ms * 1000.0));
}

void CCpuInfo::Describe(std::string_view vendor, const Flags& f, std::string& name, std::string& features)
{
    static const char* const kNone = "Features : None";
    static const char* const kMmx = "Features : MMX-Technology";
    static const char* const k3dNow = "Features : MMX-Technology and 3DNow!";
    name = "Unknown CPU";
    features = "Features : Unknown";
    // Without CPUID the "Unknown" name and feature text set above stand.
    if (!f.identification)
        return;
    std::string_view v = vendor.substr(0, 4);
    // Rows run from the newest feature down. A processor with SSE is named PentiumIII even when
    // MMX and CMOV are also set.
    if (v == "Genu") {
        if (f.sse) {
            name = "Intel PentiumIII";
            features = "Features : MMX-Technology and Internet Streaming SIMD Extensions";
        } else if (f.mmx && f.cmov) {
            name = "Intel PentiumII";
            features = kMmx;
        } else if (f.cmov) {
            name = "Intel PentiumPro";
            features = kNone;
        } else {
            name = "Intel Pentium";
            features = f.mmx ? kMmx : kNone;
        }
    } else if (v == "Auth") {
        if (f.amd3dnow) {
            name = "AMD K6-2";
            features = k3dNow;
        } else if (f.mmx) {
            name = "AMD K6";
            features = kMmx;
        } else {
            name = "AMD K5";
            features = kNone;
        }
    } else if (v == "Cent") {
        name = f.amd3dnow ? "IDT Winchip 2" : "IDT Winchip";
        // Here the feature text depends only on the 3DNow flag; the mmx flag is not consulted.
        features = f.amd3dnow ? k3dNow : kMmx;
    } else if (v == "Cyri") {
        name = f.mmx ? "Cyrix/IBM 6x86MX" : "Cyrix/IBM 5x86";
        features = f.mmx ? kMmx : kNone;
    }
}

CCpuInfo::CCpuInfo()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        m_flags.identification = true;
        m_flags.tsc = (d >> 4) & 1;
        m_flags.cmov = (d >> 15) & 1;
        m_flags.mmx = (d >> 23) & 1;
        m_flags.sse = (d >> 25) & 1;
        // __get_cpuid returns false when the extended leaf lies beyond the highest one the
        // processor reports, and amd3dnow then stays false.
        if (__get_cpuid(0x80000001, &a, &b, &c, &d))
            m_flags.amd3dnow = (d >> 31) & 1;
    }
    Describe(VendorString(), m_flags, m_name, m_features);
    // rdtsc needs the time-stamp counter, so without it the clock is left at 0.
    m_clockMHz = m_flags.tsc ? MeasureClockMHz() : 0;
}

const CCpuInfo& CCpuInfo::Instance()
{
    // This function-local static is initialised once, on the first call, even when several threads
    // make that first call at the same time.
    static const CCpuInfo info;
    return info;
}
