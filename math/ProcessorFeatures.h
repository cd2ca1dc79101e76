// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The processor flags the arithmetic object is chosen from, read once.

struct ProcessorFeatures {
    bool identification = false;  // the cpuid instruction answers
    bool mmx = false;              // standard flags, bit 23
    bool fxsave = false;           // standard flags, bit 24
    bool amd3dnow = false;         // extended flags, bit 31

    // Detected on first use and fixed for the rest of the run.
    static const ProcessorFeatures& Get();
};
