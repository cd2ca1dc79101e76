#pragma once
// Every setting of the program, one member per profile section, read at
// start-up and written back when the program ends (and whenever a room
// calls Save). The only place the program's profile is read and written.

#include "app/CCurrentSettings.h"
#include "app/CD3DSettings.h"
#include "app/CGuiSettings.h"
#include "app/CMailSettings.h"
#include "app/CVideoSectionSettings.h"

class CProfile;

class CAppSettings {
public:
    CGuiSettings gui;
    CCurrentSettings current;
    CMailSettings mail;
    CD3DSettings d3d;
    CVideoSectionSettings video;

    void Load(const CProfile& profile);
    // Writes every section and flushes the file; false when it cannot be written.
    bool Save(CProfile& profile) const;
    bool Save() const;
};
