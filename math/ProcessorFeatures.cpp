// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/ProcessorFeatures.h"

#include <cpuid.h>

static ProcessorFeatures Detect()
{
    ProcessorFeatures f;
    unsigned a = 0, b = 0, c = 0, d = 0;
    // When leaf 1 cannot be read, every flag stays false, identification included.
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return f;
    f.identification = true;
    f.mmx = (d >> 23) & 1;
    f.fxsave = (d >> 24) & 1;
    // The extended leaf is asked for separately; if it is missing, amd3dnow stays false and the
    // standard flags stand.
    if (__get_cpuid(0x80000001, &a, &b, &c, &d))
        f.amd3dnow = (d >> 31) & 1;
    return f;
}

const ProcessorFeatures& ProcessorFeatures::Get()
{
    // The static local is initialised once, even with concurrent first calls.
    static const ProcessorFeatures features = Detect();
    return features;
}
