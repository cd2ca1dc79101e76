// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ziruruz/CZiruruzExports.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrinter>

#include "app/files/FileDialogStart.h"
#include "app/settings/CAppSettings.h"
#include "app/settings/CFileMemory.h"
#include "app/mail/CMailDispatch.h"
#include "app/room/CRoomHost.h"
#include "app/files/CPreviewPrompts.h"
#include "app/room/CProjectFiles.h"
#include "app/room/CStatusLine.h"
#include "app/settings/CVideoSectionSettings.h"
#include "app/look/CWaitCursor.h"
#include "container/CXRFile.h"
#include "video/CVideoWriter.h"
#include "mesh/CVrmlWriter.h"
#include "video/qt/C3DWindowScene.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "image/qt/CPrintDib.h"
#include "project/C3DEffectArray.h"
#include "project/CFaceProject.h"
#include "base/CFileTarget.h"
#include "base/CProgressSink.h"
#include "base/ErrorCodes.h"
#include "platform/CProfile.h"
#include "render/qt/C3DWindow.h"
#include "skin/SkinResources.h"
#include "skin/CKXMenu.h"
#include "skin/CTVTProgress.h"
#include "skin/CUiPrompts.h"

namespace {

// The room's progress display as the exports' progress sink. Every step
// lets the event loop run so the display moves and Escape is seen.
class RoomProgress : public CProgressSink {
public:
    // display may be null; then the steps only run the event loop.
    explicit RoomProgress(CTVTProgress* display) : m_display(display) {}
    void SetRange(int low, int high) override
    {
        if (m_display)
            m_display->SetRange(low, high);
    }
    void SetPos(int pos) override
    {
        if (m_display)
            m_display->SetPos(pos, true);
        // Running the event loop here is what lets EscapeWatch see a key press during a long
        // export.
        QCoreApplication::processEvents();
    }
    void StepIt() override
    {
        if (m_display)
            m_display->StepIt(true);
        QCoreApplication::processEvents();
    }

private:
    CTVTProgress* m_display;
};

// Escape anywhere in the program while an export runs sets the flag.
class EscapeWatch : public QObject {
public:
    // The filter sits on the whole application, so key presses to any object pass it. The
    // destructor removes it, so the watch lasts only as long as the object's scope.
    explicit EscapeWatch(std::atomic<bool>& flag) : m_flag(flag) { qApp->installEventFilter(this); }
    ~EscapeWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_flag = true;
            // Escape is swallowed, so no widget receives it while the flag is set.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::atomic<bool>& m_flag;
};


void ShowCode(QWidget* parent, int code, const QString& detail = {})
{
    const char* name = ErrorCodeName(code);
    // A code with no name is shown as "ERROR_UNKNOWN".
    CUiPrompts::Error(parent, QString::fromLatin1(name ? name : "ERROR_UNKNOWN"), detail);
}

} // namespace

bool CZiruruzExports::OnCommand(int id)
{
    // True when the id is one of the export commands. Any other id returns false for the caller to
    // handle.
    switch (id) {
    case kSaveImage: SaveImage(); return true;
    case kWriteVideo: WriteVideo(); return true;
    case kSaveVrml: SaveVrml(); return true;
    case kPrint: Print(); return true;
    case kSaveProject: SaveProject(false); return true;
    case kSaveProjectAs: SaveProject(true); return true;
    case kMailImage: MailImage(); return true;
    case kMailVrml: MailVrml(); return true;
    default: return false;
    }
}

void CZiruruzExports::FillFileMenu(CKXMenu& menu) const
{
    const CRoomContext& c = m_context;
    CXRFile* file = c.file;
    // Save picture needs a head, and Save video needs two or more keyframes. VRML is always
    // enabled. Save needs a modified project, and Save as needs a named or modified one.
    const bool modified = c.project && c.project->IsModified();
    const bool named = c.project && !c.project->GetPathName().empty();
    const bool object = c.view3D && c.view3D->Object();
    const int frames = c.project ? c.project->GetEffectArray().CountKeyframes() : 0;
    // Entries take their text from the skin, with the fallback when the key is missing. The
    // shortcut text is appended after a tab.
    auto add = [&](const char* key, const char* fallback, int id, bool enabled, const char* keys = "") {
        menu.AppendTextEntry(enabled ? 0 : CKXMenuEntry::kGrayed, id,
                             (LoadSkinText(file, key, fallback) + QString::fromLatin1(keys)).toStdString());
    };
    add("IDR_SAVESENDPRINT_SAVE_IMAGE", "Save picture...", kSaveImage, object);
    add("IDR_SAVESENDPRINT_WRITE_VIDEO", "Save video...", kWriteVideo, frames >= 2);
    add("IDR_MENU_SAVE_VRML", "Save VRML world...", kSaveVrml, true);
    menu.AppendTextEntry(CKXMenuEntry::kSeparator, 0, {});
    add("IDR_SAVE_PROJECT", "Save project", kSaveProject, modified, "\tCtrl+S");
    add("IDR_SAVEAS_PROJECT", "Save project as...", kSaveProjectAs, named || modified, "\tCtrl+Shift+S");
}

void CZiruruzExports::FillMailMenu(CKXMenu& menu) const
{
    const CRoomContext& c = m_context;
    // Both mail entries are greyed without a head or when CMailDispatch reports mail unavailable.
    const bool on = c.view3D && c.view3D->Object() && CMailDispatch::Available();
    for (auto [key, fallback, id] : { std::tuple { "IDR_SENDMAIL_JPG", "Send picture by e-mail...", int(kMailImage) },
                                      std::tuple { "IDR_SENDMAIL_VRML", "Send VRML world by e-mail...", int(kMailVrml) } }) {
        menu.AppendTextEntry(on ? 0 : CKXMenuEntry::kGrayed, id, LoadSkinText(c.file, key, fallback).toStdString());
    }
}

void CZiruruzExports::SaveImage()
{
    const CRoomContext& c = m_context;
    C3DWindow* view = c.view3D;
    // Without a view showing a head there is nothing to save, and no dialog opens.
    if (!view || !view->Object())
        return;
    CFileChoice choice;
    choice.purpose = QStringLiteral("SavePicture");
    choice.caption = DialogTitle(LoadSkinText(c.file, "IDR_SAVESENDPRINT_SAVE_IMAGE", "Save picture..."));
    choice.filters = FileFilters(LoadSkinText(c.file, "ImageOutputFilter",
                                  "JPEG pictures (*.jpg)|*.jpg|PNG pictures (*.png)|*.png|Windows bitmaps (*.bmp)|*.bmp|"
                                  "TGA pictures (*.tga)|*.tga|TIFF pictures (*.tif)|*.tif||"));
    CFileMemory memory(c.settings);
    choice.directory = memory.Folder(CFileMemory::kPicture);
    if (c.settings)
        choice.filterIndex = c.settings->current.saveImageIndex;
    choice.fileName = CFileMemory::ProposedName(c.project, QStringLiteral(".jpg"));
    // The interactive prompts show the picture beside the resolution list
    // and keep the chosen resolution in the profile.
    auto* preview = dynamic_cast<CPreviewPrompts*>(&CUiPrompts::Current());
    // Only the interactive prompts get the view's current picture, grabbed before the dialog
    // opens.
    if (preview)
        preview->SetSaveImage(view->grab().toImage());
    const CFileAnswer answer = CUiPrompts::Current().SaveFile(&m_room, choice);
    // An empty path means the dialog was cancelled.
    if (answer.path.isEmpty())
        return;
    if (preview && c.settings) {
        const CProfile profile;
        // The resolution is read back from the profile, where the interactive prompts keep it. The
        // current values serve as defaults.
        c.settings->current.fileResX = profile.GetProfileInt(QStringLiteral("Current"), QStringLiteral("FileResX"), c.settings->current.fileResX);
        c.settings->current.fileResY = profile.GetProfileInt(QStringLiteral("Current"), QStringLiteral("FileResY"), c.settings->current.fileResY);
    }
    QString path = answer.path;
    // A name without a suffix gets ".jpg": "face" becomes "face.jpg", while "face.png" keeps its
    // suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jpg");
    memory.Remember(CFileMemory::kPicture, path);
    if (c.settings)
        c.settings->current.saveImageIndex = answer.filterIndex;
    CWaitCursor wait;
    view->update();
    // Without settings the picture is 640 by 480.
    const int width = c.settings ? c.settings->current.fileResX : 640;
    const int height = c.settings ? c.settings->current.fileResY : 480;
    CKXDib picture;
    picture.Create(width, height, 24);
    // An empty bitmap after Create is reported as a memory error, and nothing is written.
    if (picture.IsEmpty()) {
        ShowCode(&m_room, ERR_INSUFFICIENT_MEMORY);
        return;
    }
    view->RenderToBitmap(&picture, 0);
    // Checks before writing: a folder that takes no file (19), then room
    // for at least the picture's bytes (10).
    const int code = CFileTarget::Check(path.toStdString(), (unsigned long long)picture.GetImageSize());
    if (code != 0) {
        ShowCode(&m_room, code, path);
        return;
    }
    CBitmapLoader writer;
    if (writer.SaveAs(&picture, path.toStdString(), 2) != 0)
        ShowCode(&m_room, ERR_FILE_WRITE, path);
    else
        TellSaved(path);
}

void CZiruruzExports::TellSaved(const QString& path) const
{
    // Nothing is shown when the room has no host.
    if (CRoomHost* host = m_context.host)
        host->Status()->ShowSaved(path);
}

void CZiruruzExports::Tell(const char* key, const char* fallback, const QString& argument) const
{
    const CRoomContext& c = m_context;
    if (!c.host)
        return;
    QString words = LoadSkinText(c.file, key, fallback);
    // Every "%1" in the text is replaced with the argument.
    words.replace(QStringLiteral("%1"), argument);
    c.host->Status()->Show(words);
}

void CZiruruzExports::WriteVideo()
{
    const CRoomContext& c = m_context;
    C3DWindow* view = c.view3D;
    // Fewer than two keyframes means no video, which matches the greyed menu entry.
    if (!view || !c.project || c.project->GetEffectArray().CountKeyframes() < 2)
        return;
    CFileChoice choice;
    choice.purpose = QStringLiteral("SaveVideo");
    choice.caption = DialogTitle(LoadSkinText(c.file, "IDR_SAVESENDPRINT_WRITE_VIDEO", "Save video..."));
    choice.filters = FileFilters(LoadSkinText(c.file, "VideoOutputFilter", "AVI videos (*.avi)|*.avi||"));
    CFileMemory memory(c.settings);
    choice.directory = memory.Folder(CFileMemory::kVideo);
    choice.fileName = CFileMemory::ProposedName(c.project, QStringLiteral(".avi"));
    // The interactive prompts ask for the video settings with the file and
    // keep them in the profile.
    auto* preview = dynamic_cast<CPreviewPrompts*>(&CUiPrompts::Current());
    const CFileAnswer answer = CUiPrompts::Current().SaveFile(&m_room, choice);
    if (answer.path.isEmpty())
        return;
    // The video settings are reloaded from the profile, where the interactive prompts keep them.
    if (preview && c.settings)
        c.settings->video = CVideoSectionSettings::Load(CProfile());
    QString path = answer.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".avi");
    memory.Remember(CFileMemory::kVideo, path);
    view->update();
    // The storeStrength hook runs before the frames are written.
    if (m_hooks.storeStrength)
        m_hooks.storeStrength();
    CTVTProgress* display = Progress();
    if (display) {
        display->SetPos(0, false, nullptr, true);
        display->show();
        display->Open();
    }
    int result = CVideoWriter::kNoStream;
    {
        CWaitCursor wait;
        if (m_hooks.enableControls)
            m_hooks.enableControls(false);
        // The flag is cleared before each export. EscapeWatch sets it, and WriteVideo gets its
        // address to check.
        m_cancel = false;
        EscapeWatch escape(m_cancel);
        RoomProgress progress(display);
        // Without a frames-per-second hook, the scene gets 0.
        C3DWindowScene scene(*view, m_hooks.framesPerSecond ? m_hooks.framesPerSecond() : 0);
        const CVideoSettings settings = c.settings ? c.settings->video.export_ : CVideoSettings();
        result = CVideoWriter::WriteVideo(path.toStdString(), c.project->GetEffectArray(), &scene, settings, &progress,
                                          &m_cancel);
        // Controls come back only if the view still has geometry. This runs before the watch and
        // progress leave scope.
        if (m_hooks.enableControls)
            m_hooks.enableControls(view->HasGeometry());
    }
    if (display) {
        display->Close();
        display->hide();
    }
    // Results 2..4 index this table for their message keys; 0 and 1 have no entry.
    static const char* const kErrors[] = { nullptr, nullptr, "IDS_VIDEO_WRITE_ERROR", "ERROR_INSUFFICIENT_DISKSPACE",
                                           "ERROR_WRITE_PROTECT" };
    if (result >= 2 && result <= 4)
        CUiPrompts::Error(&m_room, QString::fromLatin1(kErrors[result]), path, QStringLiteral("IDS_ERROR"));
    if (result == CVideoWriter::kWritten)
        TellSaved(path);
    if (result == CVideoWriter::kWritten && preview)
        preview->ShowVideo(&m_room, c.file, path, c.settings);
    // The last keyframe is shown again after every export, whether written, failed or cancelled.
    if (m_hooks.showLastKeyframe)
        m_hooks.showLastKeyframe();
}

void CZiruruzExports::SaveVrml()
{
    const CRoomContext& c = m_context;
    CFileChoice choice;
    choice.purpose = QStringLiteral("SaveVRML");
    choice.caption = DialogTitle(LoadSkinText(c.file, "IDR_MENU_SAVE_VRML", "Save VRML world..."));
    choice.filters = QStringList { QStringLiteral("VRML97 worlds, compressed (*.wrl.gz *.wrz *.wrl)") };
    CFileMemory memory(c.settings);
    choice.directory = memory.Folder(CFileMemory::kWorld);
    choice.fileName = CFileMemory::ProposedName(c.project, QStringLiteral(".wrl.gz"));
    // The file is chosen before the view is checked. With no head, the export ends silently after
    // the dialog.
    const CFileAnswer answer = CUiPrompts::Current().SaveFile(&m_room, choice);
    if (answer.path.isEmpty())
        return;
    QString path = answer.path;
    // Only an empty suffix gets ".wrl"; "face.wrl.gz" has the suffix "gz" and stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wrl");
    memory.Remember(CFileMemory::kWorld, path);
    C3DWindow* view = c.view3D;
    if (!view || !view->Object())
        return;
    view->update();
    CWaitCursor wait;
    CTVTProgress* display = Progress();
    if (display) {
        display->SetPos(0, false, nullptr, true);
        display->show();
    }
    RoomProgress progress(display);
    const int code = CVrmlWriter::ExportToFile(path.toStdString(), view->Object(),
                                               c.project ? c.project->GetTexture() : nullptr, &progress);
    if (display)
        display->hide();
    // ERR_WRONG_ARGUMENT has a message of its own; every other non-zero code is shown by name with
    // the path.
    if (code == ERR_WRONG_ARGUMENT)
        CUiPrompts::Error(&m_room, QStringLiteral("IDS_EXPORT_VRML_FAILED"), {}, QStringLiteral("IDS_ERROR"));
    else if (code != 0)
        ShowCode(&m_room, code, path);
    else
        TellSaved(path);
}

void CZiruruzExports::Print()
{
    const CRoomContext& c = m_context;
    C3DWindow* view = c.view3D;
    if (!view)
        return;
    CKXDib picture(640, 480, 24);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrintRange(QPrinter::AllPages);
    if (!CUiPrompts::Current().ChoosePrinter(&m_room, printer))
        return;
    bool printed = false;
    {
        CWaitCursor wait;
        // If 640 by 480 cannot be rendered, 400 by 300 is tried. If that fails too, the bitmap is
        // destroyed, so the empty check below reports the error.
        if (!view->RenderToBitmap(&picture, 0)) {
            picture.Create(400, 300, 24);
            if (!view->RenderToBitmap(&picture, 0))
                picture.Destroy();
        }
        CPrintDib print;
        // Print counts as done only when it returns 1.
        printed = !picture.IsEmpty() && print.Print(&picture, &printer) == 1;
    }
    if (!printed)
        CUiPrompts::Error(&m_room, QStringLiteral("Unknown Printer Error"));
    else if (!printer.outputFileName().isEmpty())
        TellSaved(printer.outputFileName());
    else
        Tell("IDS_STATUS_PRINTED", "Sent to %1", printer.printerName());
}

void CZiruruzExports::SaveProject(bool askName)
{
    // CProjectFiles gets the room's progress display for the save.
    CProjectFiles files(m_context, &m_room, Progress());
    if (askName)
        files.SaveAs();
    else
        files.Save();
}

// Mail goes through the program's mail route, which picks the configured way
// of sending (the desktop's mail program or the program's own dialog).
static const QString kMailSubject = QStringLiteral("Message from Vultora");

void CZiruruzExports::MailImage()
{
    const CRoomContext& c = m_context;
    C3DWindow* view = c.view3D;
    if (!view || !view->Object())
        return;
    CKXDib picture;
    // Mailed pictures are always 400 by 300 at 32 bits, whatever resolution is set for saving.
    picture.Create(400, 300, 32);
    if (picture.IsEmpty()) {
        ShowCode(&m_room, ERR_INSUFFICIENT_MEMORY);
        return;
    }
    {
        CWaitCursor wait;
        view->RenderToBitmap(&picture, 0);
    }
    const QString name = CFileMemory::ProposedName(c.project, QStringLiteral(".jpg"));
    // The status line shows the proposed name only when the mail route reports success.
    if (CMailDispatch::SendPictureByMail(&m_room, c.file, picture, kMailSubject, name, 2))
        Tell("IDS_STATUS_MAILED", "Sent %1 by e-mail", name);
}

void CZiruruzExports::MailVrml()
{
    const CRoomContext& c = m_context;
    C3DWindow* view = c.view3D;
    if (!view || !view->Object())
        return;
    std::vector<uint8_t> world;
    bool packed = false;
    {
        CWaitCursor wait;
        // The world is built in memory rather than written to a file; false means the export
        // failed.
        packed = CVrmlWriter::ExportToMemory(view->Object(), c.project ? c.project->GetTexture() : nullptr, world);
    }
    if (!packed) {
        CUiPrompts::Error(&m_room, QStringLiteral("IDS_EXPORT_VRML_FAILED"), {}, QStringLiteral("IDS_ERROR"));
        return;
    }
    const QString name = CFileMemory::ProposedName(c.project, QStringLiteral(".wrl.gz"));
    if (CMailDispatch::SendVrmlByMail(&m_room, c.file, world, kMailSubject, name))
        Tell("IDS_STATUS_MAILED", "Sent %1 by e-mail", name);
}
