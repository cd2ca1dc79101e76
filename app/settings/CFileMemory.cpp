// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/CFileMemory.h"

#include <QDir>
#include <QFileInfo>

#include "app/settings/CAppSettings.h"
#include "platform/CProfile.h"
#include "project/CFaceProject.h"

namespace {

struct Place {
    const char* section;
    const char* value;
};

// The profile value of each kind (the names the profile has always used).
Place PlaceOf(CFileMemory::Kind kind)
{
    switch (kind) {
    case CFileMemory::kProject: return { "Current", "ProjectPath" };
    case CFileMemory::kPhoto: return { "Current", "ImagePath" };
    case CFileMemory::kPicture: return { "Current", "SaveImagePath" };
    case CFileMemory::kVideo: return { "Video", "SaveVideoPath" };
    case CFileMemory::kWorld: return { "Current", "SaveVRMLPath" };
    }
    return { "Current", "ProjectPath" };
}

// The settings' own copy of a value, kept equal to the profile so that a
// later write of the whole section does not put an old value back.
QString* MemberOf(CAppSettings* settings, CFileMemory::Kind kind)
{
    if (!settings)
        return nullptr;
    switch (kind) {
    case CFileMemory::kProject: return &settings->current.projectPath;
    case CFileMemory::kPhoto: return &settings->current.imagePath;
    case CFileMemory::kPicture: return &settings->current.saveImagePath;
    case CFileMemory::kWorld: return &settings->current.saveVRMLPath;
    case CFileMemory::kVideo: return nullptr;
    }
    return nullptr;
}

} // namespace

CFileMemory::CFileMemory(CAppSettings* settings)
    : m_settings(settings)
{
}

QString CFileMemory::Folder(Kind kind) const
{
    const Place place = PlaceOf(kind);
    const QString* member = MemberOf(m_settings, kind);
    QString stored = member ? *member : QString();
    if (stored.isEmpty())
        stored = CProfile().GetProfileString(QString::fromLatin1(place.section), QString::fromLatin1(place.value));
    if (stored.isEmpty())
        return {};
    // Older values hold a file (the project, the video) or a folder.
    const QFileInfo info(stored);
    if (info.isDir())
        return QDir::cleanPath(info.absoluteFilePath());
    const QString folder = info.absolutePath();
    return QFileInfo(folder).isDir() ? QDir::cleanPath(folder) : QString();
}

void CFileMemory::Remember(Kind kind, const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // Kinds that have always held a file keep doing so; the others a folder.
    const bool holdsFile = kind == kProject || kind == kVideo || kind == kWorld;
    QString value = holdsFile ? info.absoluteFilePath() : info.absolutePath();
    if (kind == kPhoto)
        value += QLatin1Char('/');
    if (QString* member = MemberOf(m_settings, kind))
        *member = value;
    const Place place = PlaceOf(kind);
    CProfile profile;
    profile.WriteProfileString(QString::fromLatin1(place.section), QString::fromLatin1(place.value), value);
    profile.Sync();
}

QString CFileMemory::BaseName(const CFaceProject* project)
{
    const QString path = project ? QString::fromStdString(project->GetPathName()) : QString();
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("head") : name;
}

QString CFileMemory::ProposedName(const CFaceProject* project, const QString& extension)
{
    return BaseName(project) + extension;
}
