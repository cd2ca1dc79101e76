// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CInstallPaths.h"

#include <QDir>
#include <QFileInfo>

#include "app/shell/CFileTypeRegistrar.h"
#include "container/CXRFile.h"

// Goes one folder up from the program's folder into share/vtplus, so a program in /usr/bin gives
// /usr/share/vtplus; cleanPath removes the "..".
static QString InstalledDataDir(const QString& programDir)
{
    return QDir::cleanPath(programDir + QStringLiteral("/../share/vtplus"));
}

QString CInstallPaths::ResourceDir(const QString& programPath)
{
    const QFileInfo program(programPath);
    const QString besideDir = program.absolutePath();
    const QString beside = QString::fromStdString(CXRFile::PathForProgram(program.absoluteFilePath().toStdString()));
    // The program's own folder wins when it holds either the container named after the program or
    // a VTPlus.xrf, so a build tree is used even when an installed copy also exists.
    if (QFileInfo::exists(beside) || QFileInfo::exists(besideDir + QLatin1Char('/') + QLatin1String(kContainerName)))
        return besideDir;
    const QString installed = InstalledDataDir(besideDir);
    if (QFileInfo::exists(installed + QLatin1Char('/') + QLatin1String(kContainerName)))
        return installed;
    // With no container in either place, the program's folder is still returned, so callers get a
    // path rather than an empty string.
    return besideDir;
}

QString CInstallPaths::ContainerFor(const QString& programPath)
{
    // The container named after the program takes precedence over any VTPlus.xrf.
    const QString beside = QString::fromStdString(CXRFile::PathForProgram(QFileInfo(programPath).absoluteFilePath().toStdString()));
    if (QFileInfo::exists(beside))
        return beside;
    const QString dir = ResourceDir(programPath);
    const QString named = dir + QLatin1Char('/') + QLatin1String(kContainerName);
    // When no container exists anywhere, the path named after the program is returned, not an
    // empty string.
    return QFileInfo::exists(named) ? named : beside;
}

bool CInstallPaths::SystemFileTypeInstalled(QStringList dataDirs)
{
    if (dataDirs.isEmpty()) {
        const QString env = qEnvironmentVariable("XDG_DATA_DIRS");
        // Empty entries from "::" or a trailing colon are skipped, so the root folder is never
        // searched by accident.
        dataDirs = (env.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : env).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    }
    for (const QString& dir : dataDirs) {
        // Both files must be in the same data folder. A MIME type in one folder and the desktop
        // entry in another does not count.
        if (QFileInfo::exists(dir + QStringLiteral("/mime/packages/vtplus.xml"))
            && QFileInfo::exists(dir + QStringLiteral("/applications/") + QLatin1String(CFileTypeRegistrar::kDesktopName)))
            return true;
    }
    return false;
}
