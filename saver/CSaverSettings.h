// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saver's three settings in the profile's "Screen Saver" section, and
// the renderer settings it reads from its own "D3D" section. The running
// saver and the settings dialog default differently: hardware is preferred
// when running but shown unticked in a dialog that finds nothing stored.

#include <QString>

class CDisplayDevice;
class CProfile;

struct CSaverSettings {
    static constexpr const char* kSection = "Screen Saver";
    enum class Defaults { Running, Dialog };

    QString projectPath;          // "ProjectPath"
    bool useHardware = true;      // "UseHardware"
    bool clearBackground = false; // "ClearBackground"

    static CSaverSettings Read(const CProfile& profile, Defaults defaults);
    // Writes the three values and flushes the file; false when it cannot.
    bool Write(CProfile& profile) const;
    // "Cullmode" and "EnableAA" from "D3D", and the hardware preference:
    // off while the main program runs, else as "UseHardware" says (the
    // display's own memory check still applies when a renderer starts).
    void ApplyTo(CDisplayDevice& display, const CProfile& profile, bool mainProgramRunning) const;
};
