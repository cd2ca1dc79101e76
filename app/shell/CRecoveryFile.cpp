// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CRecoveryFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <vector>

#include "app/room/CProjectFiles.h"
#include "project/CFaceProject.h"

static QString StateDir()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/vtplus");
}

CRecoveryFile::CRecoveryFile(CFaceProject& project, QString dir)
    : m_project(project)
    , m_dir(dir.isEmpty() ? StateDir() : std::move(dir))
{
    connect(&m_timer, &QTimer::timeout, this, [this] { SaveNow(); });
}

CRecoveryFile::~CRecoveryFile() = default;

QString CRecoveryFile::FilePath() const
{
    return m_dir + QStringLiteral("/recovery.vtp");
}

// The project's own path lies beside the copy.
static QString PathFile(const QString& copy)
{
    return copy + QStringLiteral(".path");
}

// The lines beside the copy: the path, the room's code, the file's look
// on disk (older copies hold the path alone).
enum SideLine { kPathLine, kRoomLine, kDiskLine, kSideLines };

static QStringList SideLines(const QString& copy)
{
    QFile file(PathFile(copy));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    while (lines.size() < kSideLines)
        lines << QString();
    return lines;
}

QString CRecoveryFile::OriginalPath() const
{
    return SideLines(FilePath())[kPathLine];
}

char CRecoveryFile::Room() const
{
    const QString code = SideLines(FilePath())[kRoomLine];
    return code.size() == 1 ? code[0].toLatin1() : 'h';
}

bool CRecoveryFile::Exists() const
{
    return QFile::exists(FilePath());
}

void CRecoveryFile::Start(int intervalMs)
{
    m_timer.start(intervalMs);
}

bool CRecoveryFile::SaveNow()
{
    if (!m_project.IsModified())
        return false;
    std::vector<uint8_t> bytes;
    const bool saved = m_project.SaveToMemory(bytes);
    // Writing the archive clears the parts' change flags; the project is
    // still unsaved as far as the user is concerned.
    m_project.SetModified(1);
    if (!saved || !QDir().mkpath(m_dir))
        return false;
    QSaveFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())
        || !file.commit())
        return false;
    const QString original = QString::fromStdString(m_project.GetPathName());
    QStringList lines(kSideLines);
    lines[kPathLine] = original;
    lines[kRoomLine] = QString(QLatin1Char(m_room ? m_room() : 'h'));
    lines[kDiskLine] = CProjectFiles::DiskLook(original);
    QSaveFile side(PathFile(FilePath()));
    if (side.open(QIODevice::WriteOnly)) {
        side.write(lines.join(QLatin1Char('\n')).toUtf8());
        side.commit();
    }
    return true;
}

bool CRecoveryFile::Restore()
{
    QFile file(FilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (!m_project.LoadFromMemory(bytes.constData(), size_t(bytes.size())))
        return false;
    const QStringList lines = SideLines(FilePath());
    m_project.SetPathName(lines[kPathLine].toStdString());
    CProjectFiles::NoteDiskLook(lines[kPathLine], lines[kDiskLine]);
    m_project.SetModified(1);
    return true;
}

void CRecoveryFile::Remove()
{
    QFile::remove(FilePath());
    QFile::remove(PathFile(FilePath()));
}
