// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/room/CProjectFiles.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

#include "app/room/CControlProgress.h"
#include "app/settings/CFileMemory.h"
#include "app/settings/CRecentFiles.h"
#include "app/room/CStatusLine.h"
#include "app/room/CRoomHost.h"
#include "app/files/FileDialogStart.h"
#include "base/ErrorCodes.h"
#include "project/CFaceProject.h"
#include "render/qt/C3DWindow.h"
#include "skin/CTVTProgress.h"
#include "skin/CUiPrompts.h"
#include "skin/SkinResources.h"

namespace {

// Enough of a file's start to hold the project signature.
constexpr qint64 kSignatureBytes = 64;

// Why a project could not be opened, in the words its message uses.
const char* OpenProblem(int status, const QString& path)
{
    const QFileInfo info(path);
    // The checks run in order: missing, directory, unreadable, a file that cannot be opened,
    // empty, and finally the signature test.
    if (!info.exists())
        return "IDS_PROJECT_MISSING";
    if (info.isDir())
        return "IDS_PROJECT_NOT_PROJECT";
    if (!info.isReadable())
        return "IDS_PROJECT_NO_PERMISSION";
    // A status of ERR_OPEN_FILE gets a trial open. If that open fails even though the file is
    // readable, the fault is reported as permission.
    if (status == ERR_OPEN_FILE) {
        // Readable, yet not opened: too large, or not a plain file.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "IDS_PROJECT_NO_PERMISSION";
    }
    if (info.size() == 0)
        return "IDS_PROJECT_EMPTY";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "IDS_PROJECT_NO_PERMISSION";
    // A file shorter than 64 bytes yields fewer bytes, and the signature check is given the count
    // actually read.
    const QByteArray start = file.read(kSignatureBytes);
    // A file that starts with the signature but failed to load is called damaged; any other file
    // is called not a project.
    return CFaceProject::HasSignature(start.constData(), size_t(start.size())) ? "IDS_PROJECT_DAMAGED"
                                                                               : "IDS_PROJECT_NOT_PROJECT";
}

const char* SaveProblem(int status)
{
    switch (status) {
    case ERR_WRITE_PROTECT: return "IDS_PROJECT_SAVE_PROTECTED";
    case ERR_INSUFFICIENT_DISKSPACE: return "IDS_PROJECT_SAVE_FULL";
    case ERR_FILE_NAME: return "IDS_PROJECT_SAVE_NAME";
    // Status codes not listed here fall back to the generic save message.
    default: return "IDS_PROJECT_SAVE_FAILED";
    }
}

void ShowProblem(QWidget* parent, const char* key, const char* title, const QString& path)
{
    CPromptMessage message;
    message.titleKey = QString::fromLatin1(title);
    message.textKey = QString::fromLatin1(key);
    // The message names the file alone, and the folder goes into the detail line.
    message.argument = QFileInfo(path).fileName();
    // The whole path beneath, for the folder.
    message.detail = QFileInfo(path).absolutePath();
    CUiPrompts::Current().Message(parent, message);
}

} // namespace

CProjectFiles::CProjectFiles(const CRoomContext& context, QWidget* parent, CTVTProgress* display)
    : m_context(context)
    , m_parent(parent)
    , m_display(display)
{
}

QString CProjectFiles::Text(const char* key, const char* fallback) const
{
    return LoadSkinText(m_context.file, key, fallback);
}

void CProjectFiles::ShowOpenError(QWidget* parent, int status, const QString& path)
{
    ShowProblem(parent, OpenProblem(status, path), "IDS_CANNOT_OPEN_PROJECT", path);
}

void CProjectFiles::ShowSaveError(QWidget* parent, int status, const QString& path)
{
    ShowProblem(parent, SaveProblem(status), "IDS_CANNOT_SAVE_PROJECT", path);
}

bool CProjectFiles::MayDropChanges(Leaving why)
{
    CFaceProject* project = m_context.project;
    // Returns true without asking when there is no project or nothing has changed.
    if (!project || !project->IsModified())
        return true;
    CPromptMessage message;
    message.dialog = QString::fromLatin1(why == Leaving::kQuit ? "QuitDlg" : "LoseChangesDlg");
    message.style = DLG_SAVE_CHANGES;
    message.titleKey = QStringLiteral("IDS_UNSAVED_CHANGES");
    message.textKey = QString::fromLatin1(why == Leaving::kQuit ? "IDS_QUIT_UNSAVED" : "IDS_LOSE_CHANGES");
    message.argument = CFileMemory::BaseName(project);
    // Save hands back the save's own result, so a failed or cancelled save still keeps the user
    // where they are. Don't save allows leaving, and any other answer, such as closing the prompt,
    // does not.
    switch (CUiPrompts::Current().Message(m_parent, message).result) {
    case IDSAVE_RESULT: return Save();
    case IDDONTSAVE_RESULT: return true;
    default: return false;
    }
}

bool CProjectFiles::Save()
{
    CFaceProject* project = m_context.project;
    if (!project)
        return false;
    // A project that was never saved has no path, so it goes through the Save As prompt.
    if (project->GetPathName().empty())
        return SaveAs();
    return SaveTo(QString::fromStdString(project->GetPathName()));
}

bool CProjectFiles::SaveAs()
{
    CFaceProject* project = m_context.project;
    if (!project)
        return false;
    CFileMemory memory(m_context.settings);
    CFileChoice choice;
    choice.purpose = QStringLiteral("SaveProject");
    choice.caption = DialogTitle(Text("IDR_SAVEAS_PROJECT", "Save project as..."));
    choice.filters = FileFilters(Text("ProjectInputFilter", "Vultora projects (*.vtp)|*.vtp||"));
    if (choice.filters.isEmpty())
        choice.filters << QStringLiteral("Vultora projects (*.vtp)");
    const QString current = QString::fromStdString(project->GetPathName());
    // An unsaved project starts in the remembered project folder, and a saved one starts in its
    // own file's folder.
    choice.directory = current.isEmpty() ? memory.Folder(CFileMemory::kProject) : QFileInfo(current).absolutePath();
    choice.fileName = CFileMemory::ProposedName(project, QStringLiteral(".vtp"));
    const CFileAnswer answer = CUiPrompts::Current().SaveFile(m_parent, choice);
    if (answer.path.isEmpty())
        return false;
    QString path = answer.path;
    // The extension is added only when there is none, so "head" becomes "head.vtp". A name like
    // "head.png" is kept, and SaveTo then refuses it with the file-name message.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".vtp");
    if (!SaveTo(path))
        return false;
    // Only a path chosen through Save As goes into the recent files; a plain Save of an existing
    // path does not.
    if (CRecentFiles* recent = m_context.host ? m_context.host->RecentFiles() : nullptr)
        recent->Add(path);
    return true;
}

bool CProjectFiles::SaveTo(const QString& path)
{
    CFaceProject* project = m_context.project;
    if (!project)
        return false;
    // The check ignores case, so "HEAD.VTP" passes.
    if (!path.endsWith(QStringLiteral(".vtp"), Qt::CaseInsensitive)) {
        ShowSaveError(m_parent, ERR_FILE_NAME, path);
        return false;
    }
    if (m_context.view3D)
        m_context.view3D->update();
    if (m_display) {
        m_display->show();
        m_display->Open();
    }
    bool ok = false;
    // An exception counts as a failed save, so the progress display below is still closed and
    // hidden, and the error message reports the project's status.
    try {
        CControlProgress progress(m_display);
        ok = project->Save(path.toStdString(), &progress);
    } catch (const std::exception&) {
        ok = false;
    }
    if (m_display) {
        m_display->Close();
        m_display->hide();
    }
    if (!ok) {
        ShowSaveError(m_parent, project->GetStatus(), path);
        return false;
    }
    // The folder is remembered only after a successful save, so the next Save As starts there.
    CFileMemory(m_context.settings).Remember(CFileMemory::kProject, path);
    if (m_context.host)
        m_context.host->Status()->ShowSaved(path);
    return true;
}
