// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every setting of the program, one member per profile section, read at
// start-up. Whoever changes a value writes its section back with Save; the
// program does not write everything at the end, so a section that some
// other part of the program keeps up to date is never overwritten with the
// values read at start-up. The only place the program's profile is read
// and written.

#include "app/settings/CCurrentSettings.h"
#include "app/settings/CD3DSettings.h"
#include "app/settings/CGuiSettings.h"
#include "app/settings/CMailSettings.h"
#include "app/settings/CVideoSectionSettings.h"

class CProfile;

class CAppSettings {
public:
    CGuiSettings gui;
    CCurrentSettings current;
    CMailSettings mail;
    CD3DSettings d3d;
    CVideoSectionSettings video;

    enum Section : unsigned { Gui = 1, Current = 2, Mail = 4, D3D = 8, Video = 16, All = 31 };

    void Load(const CProfile& profile);
    // Writes the sections named and flushes the file; false when it cannot
    // be written.
    bool Save(CProfile& profile, unsigned sections = All) const;
    bool Save(unsigned sections = All) const;
};
