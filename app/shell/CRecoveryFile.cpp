// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CRecoveryFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <vector>

#include "project/CFaceProject.h"

static QString StateDir()
{
    // An unset or relative XDG_STATE_HOME is ignored and the home folder's .local/state is used
    // instead.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/vtplus");
}

CRecoveryFile::CRecoveryFile(CFaceProject& project, QString dir)
    : m_project(project)
    , m_dir(dir.isEmpty() ? StateDir() : std::move(dir))
{
    // Each tick calls SaveNow, which writes only while the project is modified.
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
    // "…/recovery.vtp" gives "…/recovery.vtp.path".
    return copy + QStringLiteral(".path");
}

QString CRecoveryFile::OriginalPath() const
{
    QFile file(PathFile(FilePath()));
    // A missing path file gives an empty string, the same as a copy of a project never saved.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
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
    // mkpath creates the folder and its parents on first use. The modified flag is already set
    // again even when serialising failed.
    if (!saved || !QDir().mkpath(m_dir))
        return false;
    // QSaveFile writes to a temporary file and replaces the old copy only on commit, so a write
    // cut short keeps the previous copy whole.
    QSaveFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())
        || !file.commit())
        return false;
    QSaveFile path(PathFile(FilePath()));
    // A failure to write the path file is ignored and the copy still counts as saved. OriginalPath
    // then reads whatever path file is there.
    if (path.open(QIODevice::WriteOnly)) {
        path.write(QString::fromStdString(m_project.GetPathName()).toUtf8());
        path.commit();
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
    // Marked modified so the restored content is not taken as saved and keeps being copied by the
    // timer.
    m_project.SetModified(1);
    return true;
}

void CRecoveryFile::Remove()
{
    // Both files are removed; a missing one is simply skipped.
    QFile::remove(FilePath());
    QFile::remove(PathFile(FilePath()));
}
