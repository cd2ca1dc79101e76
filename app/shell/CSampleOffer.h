// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first start without a project offers the sample the package installs
// (share/vtplus/samples/sample.vtp beside the container), so a new user sees
// a head at once instead of an empty Head room. Asked once: a start with a
// settings profile already written is not a first start.

#include <QString>

class CVTMainWnd;

class CSampleOffer {
public:
    // Whether the program's profile is still unwritten; asked before the
    // start writes it.
    static bool FirstStart();
    // The installed sample for the program at programPath, or empty.
    static QString SampleFor(const QString& programPath);
    // The sample to offer, or empty: only on a first start, with no project
    // named and nothing opened (a restored project counts).
    static QString ToOffer(bool firstStart, const QString& commandLine, bool projectShown, const QString& sample);

    // Asks, and opens the sample on Yes.
    static void Offer(CVTMainWnd& window, const QString& sample);
};
