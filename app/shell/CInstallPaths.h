// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's read-only files are: its container VTPlus.xrf and
// the transition clips lie beside the program in the build tree, and under
// <prefix>/share/vtplus/ once installed (the program in <prefix>/bin/).
// Also tells whether the package's system-wide file type registration is
// installed, so the program does not write its own copies for the user.

#include <QString>
#include <QStringList>

class CInstallPaths {
public:
    static constexpr const char* kContainerName = "VTPlus.xrf";

    // The folder holding the container and the clips for the program at
    // programPath: beside it when its container is there, else the
    // installed data folder when that has one, else beside it.
    static QString ResourceDir(const QString& programPath);
    // The container for programPath: the one named after the program
    // beside it, else ResourceDir's VTPlus.xrf.
    static QString ContainerFor(const QString& programPath);

    // True when one of dataDirs (default: $XDG_DATA_DIRS, else
    // /usr/local/share:/usr/share) holds both the MIME type and the desktop
    // entry of the project file type.
    static bool SystemFileTypeInstalled(QStringList dataDirs = {});
};
