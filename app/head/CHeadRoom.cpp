// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/head/CHeadRoom.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>

#include "app/files/FileDialogStart.h"
#include "app/settings/CAppSettings.h"
#include "app/room/CCameraControls.h"
#include "app/room/CControlProgress.h"
#include "app/settings/CFileMemory.h"
#include "app/room/CKeyframePictures.h"
#include "app/room/CProjectFiles.h"
#include "app/hints/CProjectHints.h"
#include "app/hints/CHintDlg.h"
#include "app/settings/CRecentFiles.h"
#include "app/look/CWaitCursor.h"
#include "app/room/CRoomHost.h"
#include "app/room/CZiruruzValues.h"
#include "container/CXRFile.h"
#include "face/CHeadBuild.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "project/C3DEffectArray.h"
#include "project/CPoseReader.h"
#include "project/CProjectPreload.h"
#include "project/ProjectBuildInput.h"
#include "base/ErrorCodes.h"
#include "render/qt/C3DWindow.h"
#include "skin/CAccessibleName.h"
#include "skin/CKXMenu.h"
#include "skin/CTButton.h"
#include "skin/CTProgress.h"
#include "skin/CTStatic.h"
#include "skin/CTVTProgress.h"
#include "skin/CTXYSlider.h"
#include "skin/CUiPrompts.h"

// The help introduction shows once per run, at the first Head room.
static bool g_helpShown = false;
// Wait between tries to show the help introduction. The wait is repeated until the room is free.
static constexpr int kHelpDelayMs = 250;


// A control id with the key of its tip. Each key ends in a two-character level suffix ("_1") that
// callers cut off before use.
struct Tip {
    int id;
    const char* key;
};
// One list serves both the accessible names and the tooltips of these controls.
static constexpr Tip kTips[] = {
    { CHeadRoom::kFileButton, "TIP_FILE_BUTTON_1" },   { CHeadRoom::kConvert, "TIP_CONVERT_1" },
    { CHeadRoom::kLoadFront, "TIP_LOAD_FRONT_1" },     { CHeadRoom::kLoadSide, "TIP_LOAD_SIDE_1" },
    { CHeadRoom::kOpenHints, "TIP_OPEN_HINT_1" },      { CHeadRoom::kReset, "TIP_RESET_1" },
    { CHeadRoom::kCameraRotate, "TIP_CAMERA_ROTATE_1" }, { CHeadRoom::kCameraDistance, "TIP_CAMERA_DISTANCE_1" },
    { CHeadRoom::kCameraMove, "TIP_CAMERA_MOVE_1" },   { CHeadRoom::kFaceProgress, "TIP_FACE_PROGRESS_1" },
    { CHeadRoom::kFrontView, "TIP_FRONT_VIEW_1" },     { CHeadRoom::kSideView, "TIP_SIDE_VIEW_1" },
    { CHeadRoom::kAbout, "TIP_ABOUT_1" },              { CHeadRoom::kHelp, "TIP_KX_HELP_1" },
};

CHeadRoom::CHeadRoom(const CRoomContext& context)
    : CVTRoom(context)
    , m_camera(std::make_unique<CCameraControls>())
{
    // Run on every construction. InitialiseOnce is what limits the setting-up to one time.
    CZiruruzValues::Shared().InitialiseOnce();
    m_lockTimer.setSingleShot(true);
    m_lockTimer.setInterval(kBuildLockMs);
    // After a build, m_buildLock ignores Convert until this single-shot timer clears it
    // kBuildLockMs later.
    connect(&m_lockTimer, &QTimer::timeout, this, [this] { m_buildLock = false; });
}

CHeadRoom::~CHeadRoom() = default;

// An empty string when there is no container or no such text. Callers test isEmpty, as LoadPhoto
// does for its caption.
QString CHeadRoom::Text(const char* key) const
{
    std::string text;
    if (m_context.file && m_context.file->LoadText(key, text) == CXRFile::Ok)
        return QString::fromStdString(text);
    return {};
}

CTButton* CHeadRoom::MakeButton(const char* record, int id)
{
    auto button = std::make_unique<CTButton>();
    // A button whose record fails to load is destroyed here, and null is returned. Buttons that
    // are made are owned by m_controls.
    if (button->Create(m_context.file, record, CTWnd::kVisible, this, id) != CTButton::kOk)
        return nullptr;
    CTButton* raw = button.get();
    m_controls.push_back(std::move(button));
    return raw;
}

// Camera ids are answered by the camera controls. Every other id goes to the first control in
// m_controls that carries it, or null.
QWidget* CHeadRoom::Control(int id) const
{
    if (m_camera) {
        switch (id) {
        case kCameraRotate: return m_camera->Rotate();
        case kCameraDistance: return m_camera->Distance();
        case kCameraMove: return m_camera->Move();
        default: break;
        }
    }
    for (const auto& control : m_controls) {
        if (auto* button = qobject_cast<CTButton*>(control.get()); button && button->ControlId() == id)
            return button;
        if (auto* wnd = qobject_cast<CTWnd*>(control.get()); wnd && wnd->ControlId() == id)
            return wnd;
    }
    return nullptr;
}

// The pictures stamped into the background, each at its place's record.
static constexpr struct {
    const char* place;
    const char* picture;
} kStamps[] = { { "MScreenPos", "MainScreen" }, { "FScreenPos", "FrontScreen" }, { "SScreenPos", "SideScreen" },
                { "HRSelectButton", "01SHRSelectButton" }, { "SysMenuPos", "SysMenuBack" } };

// The picture names in kStamps order, without their places.
std::vector<std::string> CHeadRoom::StampedPictures()
{
    std::vector<std::string> names;
    for (const auto& stamp : kStamps)
        names.push_back(stamp.picture);
    return names;
}

// The room's buttons: record and control id.
static constexpr struct {
    const char* record;
    int id;
} kButtons[] = {
    { "FileButton", CHeadRoom::kFileButton },   { "HRConvertButton", CHeadRoom::kConvert },
    { "LRSelectButton", CHeadRoom::kToZiruruz }, { "SRSelectButton", CHeadRoom::kToService },
    { "MinimizeButton", CHeadRoom::kMinimize },  { "CloseButton", CHeadRoom::kClose },
    { "HRReset", CHeadRoom::kReset },            { "HRLoadTop", CHeadRoom::kLoadFront },
    { "HRLoadBottom", CHeadRoom::kLoadSide },    { "HROpenHintB", CHeadRoom::kOpenHints },
};

std::vector<std::string> CHeadRoom::ButtonRecords()
{
    std::vector<std::string> names;
    for (const auto& button : kButtons)
        names.push_back(button.record);
    return names;
}

bool CHeadRoom::CreateControls()
{
    for (const auto& stamp : kStamps)
        StampBitmap(stamp.place, stamp.picture);

    for (const auto& button : kButtons)
        MakeButton(button.record, button.id);

    // The loading progress starts hidden; only ShowLoadingDisplay shows it. If its record fails,
    // m_vtProgress stays null and every use of it checks for that.
    auto vt = std::make_unique<CTVTProgress>();
    if (vt->Create(m_context.file, "VTProgress", 0, this, kVTProgress) == CTWnd::kOk) {
        m_vtProgress = vt.get();
        m_vtProgress->hide();
        m_controls.push_back(std::move(vt));
    }
    auto face = std::make_unique<CTProgress>();
    if (face->Create(m_context.file, "FaceProgress", CTWnd::kVisible, this, kFaceProgress) == CTWnd::kOk) {
        m_faceProgress = face.get();
        // The head progress runs 0 to 100 and starts empty. RefreshEnabling sets it full whenever
        // a head exists.
        m_faceProgress->SetRange(0, 100);
        m_faceProgress->SetPos(0, false, nullptr, true);
        m_controls.push_back(std::move(face));
    }
    for (const auto& [record, id] : { std::pair { "FViewWnd", int(kFrontView) }, std::pair { "SViewWnd", int(kSideView) } }) {
        auto view = std::make_unique<CTStatic>();
        if (view->Create(m_context.file, record, CTWnd::kVisible | CTWnd::kNotify, this, id) == CTWnd::kOk)
            m_controls.push_back(std::move(view));
    }
    // Runs only after the two photo views exist, since it finds them by id.
    RefreshPhotoViews();

    if (!m_camera->Create(m_context.file, this, ""))
        qWarning("Resource missing: camera controls");
    // Runs before About and Help are made. It only touches Convert, Hints, Reset, the camera and
    // the progress.
    RefreshEnabling();
    MakeButton("HRAbout", kAbout);
    MakeButton("HelpButton", kHelp);
    // Tooltips at the chosen level: the key's name, its sentence (_1) or
    // its explanation (_2); level 0 shows none.
    // Screen readers say the tip's few words whatever the tip level.
    for (const Tip& tip : kTips) {
        std::string key = tip.key;
        // "TIP_FILE_BUTTON_1" becomes "TIP_FILE_BUTTON", the base key for the accessible name.
        key.resize(key.size() - 2);
        CAccessibleName::Set(Control(tip.id), m_context.file, key);
    }
    CAccessibleName::Set(m_vtProgress, m_context.file, "ACC_PROGRESS");
    for (int id : { int(kFrontView), int(kSideView) }) {
        if (QWidget* view = Control(id)) {
            // A picture; the Hints button opens the hints from the keyboard.
            view->setProperty("accessibleRole", int(QAccessible::Graphic));
            view->setFocusPolicy(Qt::NoFocus);
        }
    }
    // The keyboard order: photos, hints and build first, then camera and reset, then the file,
    // info and room controls. Missing controls are passed as null.
    SetTabOrder({ Control(kLoadFront), Control(kLoadSide), Control(kOpenHints), Control(kConvert),
                  Control(kCameraRotate), Control(kCameraDistance), Control(kCameraMove), Control(kReset),
                  Control(kFileButton), Control(kAbout), Control(kHelp), Control(kToZiruruz), Control(kToService),
                  Control(kMinimize), Control(kClose) });
    // Without settings, the tips show at level 1.
    const int level = m_context.settings ? m_context.settings->current.toolTipLevel : 1;
    if (level > 0 && m_toolTip.Create(this, m_context.file)) {
        for (const Tip& tip : kTips) {
            QWidget* control = Control(tip.id);
            std::string key = tip.key;
            key.resize(key.size() - 2); // the level suffix goes by the level
            // The text for this level. Controls that are missing or have no text get no tooltip.
            const QString text = CToolTipWnd::LevelText(m_context.file, key, level);
            if (control && !text.isEmpty())
                m_toolTip.AddTool(control, text.toStdString(), 3500, 1000, level);
        }
    }
    // Runs even without a 3D view. The view's own update is asked only when it exists.
    CCameraControls::ApplyZoomed(m_context.view3D);
    if (m_context.view3D)
        m_context.view3D->update();

    // Scheduled only by the first Head room of a run, and only while the setting asks for it.
    if (!g_helpShown && m_context.settings && m_context.settings->gui.showHelpHelpDlg) {
        g_helpShown = true;
        QTimer::singleShot(kHelpDelayMs, this, &CHeadRoom::ShowHelpIntroduction);
    }
    // Set in every case, so later rooms never schedule the introduction, even if the setting is
    // switched back on.
    g_helpShown = true;
    return true;
}

// The introduction waits until the room is on screen and nothing else (a
// project loading, another dialog) holds the user's attention.
void CHeadRoom::ShowHelpIntroduction()
{
    // Tried again every 250 ms while a project loads, the room is hidden or a modal dialog is
    // open.
    if (m_loading || !isVisible() || QApplication::activeModalWidget()) {
        QTimer::singleShot(kHelpDelayMs, this, &CHeadRoom::ShowHelpIntroduction);
        return;
    }
    CPromptMessage message;
    message.dialog = QStringLiteral("HelpHelpDlg");
    message.style = DLG_OK | DLG_DONTSHOW;
    message.titleKey = QStringLiteral("IDS_INFORMATION");
    message.textKey = QStringLiteral("IDS_HELP_INTRO");
    // Ticking "don't show again" clears the setting, so later runs skip the introduction too.
    if (CUiPrompts::Current().Message(this, message).dontShowAgain && m_context.settings)
        m_context.settings->gui.showHelpHelpDlg = 0;
}

void CHeadRoom::showEvent(QShowEvent* event)
{
    // The head progress is redrawn before the base class shows the room.
    if (m_faceProgress)
        m_faceProgress->Redraw();
    CVTRoom::showEvent(event);
}

void CHeadRoom::RefreshEnabling()
{
    CFaceProject* project = m_context.project;
    // A photo counts when it exists, is not empty and has a width. Convert and Hints need both
    // photos, while Reset, the camera and the progress need a head.
    const auto present = [](const CKXDib* photo) { return photo && !photo->IsEmpty() && photo->GetWidth() > 0; };
    const bool photos = project && present(project->GetFrontImage()) && present(project->GetSideImage());
    const bool geometry = m_context.view3D && m_context.view3D->HasGeometry();
    for (const auto& control : m_controls) {
        int id = 0;
        // Only buttons give an id here. Every other control keeps id 0 and its enabled state.
        if (auto* button = qobject_cast<CTButton*>(control.get()))
            id = button->ControlId();
        if (id == kConvert || id == kOpenHints)
            control->setEnabled(photos);
        else if (id == kReset)
            control->setEnabled(geometry);
    }
    if (m_camera)
        m_camera->SetEnabled(geometry);
    if (m_faceProgress)
        m_faceProgress->SetPos(geometry ? 100 : 0, true, nullptr, true);
}

void CHeadRoom::RefreshPhotoViews()
{
    CFaceProject* project = m_context.project;
    for (int side = 0; side < 2; ++side) {
        // Pass 0 fills the front view and pass 1 the side view. A view that failed to be made is
        // skipped.
        auto* view = Find<CTStatic>(side ? kSideView : kFrontView);
        if (!view)
            continue;
        const CKXDib* photo = project ? (side ? project->GetSideImage() : project->GetFrontImage()) : nullptr;
        // The view gets its own copy of the photo. Without a photo it gets null, which is passed
        // on to SetImage in place of a copy.
        std::unique_ptr<CKXDib> copy;
        if (photo && !photo->IsEmpty()) {
            copy = std::make_unique<CKXDib>();
            copy->CopyFrom(*photo);
        }
        view->SetImage(std::move(copy), true, true);
    }
}

void CHeadRoom::ResetCamera()
{
    m_camera->Reset(m_context.view3D);
    if (m_context.view3D)
        m_context.view3D->update();
}

void CHeadRoom::OnViewCameraMoved()
{
    m_camera->TakeFromView(m_context.view3D);
}

void CHeadRoom::OnViewResetAsked()
{
    ResetCamera();
}

int CHeadRoom::OnTXYChanged(int, QWidget* control)
{
    // Every slider change is forwarded to the camera controls, whichever slider sent it. The
    // result is always 0.
    m_camera->OnXYChanged(control, m_context.view3D);
    return 0;
}

void CHeadRoom::OnTCommand(int id, int code, QWidget* control)
{
    switch (id) {
    case kConvert: Build(); break;
    case kOpenHints: OpenHints(); break;
    case kFrontView:
    case kSideView:
        // A single click on a photo view does nothing; a double click opens the hints.
        if (code == CTMessageTarget::kNotifyDoubleClick)
            OpenHints();
        break;
    case kLoadFront: LoadPhoto(false); break;
    case kLoadSide: LoadPhoto(true); break;
    // Reset clears the effect values, the camera, the object's pose and the light type (0, 0).
    case kReset:
        CZiruruzValues::Shared().ResetEffects();
        ResetCamera();
        if (C3DWindow* view = m_context.view3D) {
            view->ResetObject();
            view->SetLightType(0, 0);
            view->update();
        }
        break;
    case kFileButton: ShowFileMenu(); break;
    case kNewProject: NewProject(); break;
    case kOpenProject: OpenProjectFile(); break;
    case kSaveProject: CProjectFiles(m_context, this, m_vtProgress).Save(); break;
    case kSaveProjectAs: CProjectFiles(m_context, this, m_vtProgress).SaveAs(); break;
    case kAbout: ShowAbout(); break;
    case kHelp: ShowHelp(); break;
    default:
        // Ids in the recent-file range open that entry. Any other id goes on to the base room.
        if (id >= kRecentFirst && id < kRecentFirst + CRecentFiles::kSize)
            OpenRecent(id - kRecentFirst);
        else
            CVTRoom::OnTCommand(id, code, control);
        break;
    }
}

void CHeadRoom::Build()
{
    CFaceProject* project = m_context.project;
    // Repeated clicks are dropped while the lock set after the last build still holds.
    if (m_buildLock || !project)
        return;
    // With no hints set and the prompt enabled, only an answer of Yes goes on to build.
    if (!CProjectHints::AnySet(*project) && m_context.settings && m_context.settings->gui.showSetHintsHelpDlg) {
        CPromptMessage message;
        message.dialog = QStringLiteral("SetHintHelpDlg");
        message.style = DLG_YES | DLG_NO | DLG_DONTSHOW;
        message.titleKey = QStringLiteral("IDS_QUESTION");
        message.textKey = QStringLiteral("IDS_SET_HINTS_INTRO");
        const CPromptAnswer answer = CUiPrompts::Current().Message(this, message);
        if (answer.dontShowAgain)
            m_context.settings->gui.showSetHintsHelpDlg = 0;
        if (answer.result != IDYES_RESULT)
            return;
    }
    // The keyframes are effect amounts, lights and a camera, which fit the
    // new head too; only poses that no effect explains (from another head)
    // cannot go with it, and the user decides before they are lost.
    if (const C3DObject* head = project->GetObject()) {
        // The number of poses that cannot go to the new head is shown in the prompt. Only OK goes
        // on, and the prompt leans to the cautious choice.
        const int lost = CPoseReader::CountUncarriable(project->GetEffectArray(), *head);
        if (lost > 0) {
            CPromptMessage message;
            message.dialog = QStringLiteral("LoseChangesDlg");
            message.style = DLG_OK | DLG_CANCEL;
            message.titleKey = QStringLiteral("IDS_WARNING");
            message.textKey = QStringLiteral("IDS_KEYFRAMES_NOT_CARRIED");
            message.argument = QString::number(lost);
            message.cautiousDefault = true;
            if (CUiPrompts::Current().Message(this, message).result != IDOK_RESULT)
                return;
        }
    }
    CWaitCursor wait;
    // Convert is disabled during the build and enabled again at the end, whether the build worked
    // or not.
    QWidget* button = Control(kConvert);
    if (button)
        button->setEnabled(false);
    if (m_faceProgress) {
        m_faceProgress->SetRange(0, 100);
        m_faceProgress->SetPos(0, true);
    }
    // Built aside: the head and the keyframes stay until a new head exists.
    auto object = std::make_unique<C3DObject>();
    // The texture is built into this local, like the object; the project's own texture is only
    // replaced when the build succeeds.
    CKXDib texture;
    CHeadBuild::Result result = CHeadBuild::kNoHead;
    try {
        const CHeadBuild::Input input = ProjectBuildInput(
            *project, !m_context.settings || m_context.settings->current.adjustIllumination != 0);
        CControlProgress progress(m_faceProgress);
        result = CHeadBuild().Run(input, texture, *object, &progress);
    } catch (...) {
        result = CHeadBuild::kNoHead;
    }
    if (result == CHeadBuild::kOk) {
        C3DWindow* view = m_context.view3D;
        // The view is stopped before the object it draws is replaced.
        if (view)
            view->Stop();
        // The old head is kept alive until the keyframes are carried from it and the view has
        // switched over, and is only released after that.
        std::unique_ptr<C3DObject> old = project->ReplaceObject(std::move(object));
        if (CKXDib* projectTexture = project->GetTexture()) {
            // After the swap, the project holds the new texture and the local holds the old one,
            // which goes when the method returns.
            std::swap(*projectTexture, texture);
            projectTexture->SetModified(1);
        }
        C3DEffectArray& strip = project->GetEffectArray();
        // Keyframes are carried to the new head only when there was an old head and at least one
        // keyframe; otherwise the strip is cleared.
        if (old && strip.CountKeyframes() > 0)
            CPoseReader::CarryStrip(strip, *old, *project->GetObject());
        else
            strip.ClearAll();
        strip.SetModified(true);
        CZiruruzValues::Shared().ResetEffects();
        if (view) {
            view->SetObject(project->GetObject());
            view->SetTexture(*project->GetTexture());
            CKeyframePictures::RedrawAll(*view, strip);
            view->update();
        }
        PaintViewTexture();
        old.reset();
    } else {
        CUiPrompts::Error(this, QStringLiteral("IDS_BUILD_FAILED"));
    }
    if (m_faceProgress)
        m_faceProgress->SetPos(100, true);
    RefreshPhotoViews();
    RefreshEnabling();
    // The lock starts when the build ends, so the lock timer counts from the end of the build, not
    // its start.
    m_buildLock = true;
    m_lockTimer.start();
    if (button)
        button->setEnabled(true);
}

int CHeadRoom::RunHintDialog(CHintDlg& dialog)
{
    // Returns what the dialog's Run returns; OpenHints takes the hints back only on 1.
    return dialog.Run(m_context.file, this);
}

void CHeadRoom::OpenHints()
{
    CFaceProject* project = m_context.project;
    // Hints need at least the front photo.
    if (!project || !project->GetFrontImage() || project->GetFrontImage()->IsEmpty())
        return;
    CHintDlg dialog;
    CProjectHints::Fill(*project, dialog);
    if (RunHintDialog(dialog) != 1)
        return;
    // The dialog's hints go into the project only after it returned 1. The photo views are then
    // redrawn with them.
    CProjectHints::TakeBack(dialog, *project);
    RefreshPhotoViews();
}

CTGetImageDialog::Sources CHeadRoom::PhotoSources()
{
    return CTGetImageDialog::DetectSources(m_scanHelper);
}

int CHeadRoom::RunPhotoDialog(CTGetImageDialog& dialog)
{
    return dialog.exec();
}

void CHeadRoom::LoadPhoto(bool side)
{
    CFaceProject* project = m_context.project;
    if (!project)
        return;
    // The photo dialog brings the photo in (file, scanner, camera) and
    // prepares it; OK hands over the photo cut to its frame.
    CTGetImageDialog dialog(side ? CTGetImageDialog::Mode::Side : CTGetImageDialog::Mode::Front, PhotoSources(),
                            this);
    const QString caption = Text(side ? "LOAD_PICTURE_S_DIALOG_T" : "LOAD_PICTURE_F_DIALOG_T");
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    if (RunPhotoDialog(dialog) != QDialog::Accepted)
        return;
    CKXDib photo;
    // No photo, or an empty one, leaves the project as it was.
    if (!dialog.Result(photo) || photo.IsEmpty())
        return;
    // Cropping to the whole picture makes it 32 bits deep.
    if (photo.GetBitsPerPixel() != 32 && !photo.Crop(CRect { 0, 0, photo.GetWidth(), photo.GetHeight() }))
        return;
    CKXDib* target = side ? project->GetSideImage() : project->GetFrontImage();
    if (!target)
        return;
    *target = std::move(photo);
    target->SetModified(1);
    project->SetModified(1);
    CProjectHints::FitToPhoto(*project, *target, side);
    RefreshPhotoViews();
    RefreshEnabling();
}

QStringList CHeadRoom::RecentPaths() const
{
    CRecentFiles* recent = m_context.host ? m_context.host->RecentFiles() : nullptr;
    QStringList paths = recent ? recent->Files() : QStringList();
    // With no recent files, the current project path stands alone in the menu.
    if (paths.isEmpty() && m_context.settings && !m_context.settings->current.projectPath.isEmpty())
        paths << m_context.settings->current.projectPath;
    return paths;
}

std::vector<CHeadRoom::MenuEntry> CHeadRoom::FileMenuEntries() const
{
    CFaceProject* project = m_context.project;
    const bool modified = project && project->IsModified();
    const bool named = project && !project->GetPathName().empty();
    // Entries with id 0 are separators. Save is enabled only when there are changes, and Save As
    // when the project has a name or changes.
    std::vector<MenuEntry> entries {
        { kNewProject, Text("IDR_NEW_PROJECT") + QStringLiteral("\tCtrl+N"), true },
        { 0, {}, false },
        { kOpenProject, Text("IDR_LOAD_PROJECT") + QStringLiteral("\tCtrl+O"), true },
        { kSaveProject, Text("IDR_SAVE_PROJECT") + QStringLiteral("\tCtrl+S"), modified },
        { kSaveProjectAs, Text("IDR_SAVEAS_PROJECT") + QStringLiteral("\tCtrl+Shift+S"), named || modified },
    };
    const QStringList recent = RecentPaths();
    if (!recent.isEmpty())
        entries.push_back({ 0, {}, false });
    for (int i = 0; i < recent.size(); ++i)
        entries.push_back({ kRecentFirst + i, QStringLiteral("&%1 %2").arg(i + 1).arg(recent[i]), true });
    return entries;
}

int CHeadRoom::ChooseFromMenu(CKXMenu& menu, QPoint at)
{
    // Returns the chosen command id, or 0 when the menu is dismissed.
    return menu.TrackPopup(CKXMenu::kReturnCommand, at.x(), at.y(), this);
}

void CHeadRoom::ShowFileMenu()
{
    CKXMenu menu(m_context.file);
    for (const MenuEntry& entry : FileMenuEntries()) {
        if (entry.id == 0)
            menu.AppendTextEntry(CKXMenuEntry::kSeparator, 0, {});
        else
            menu.AppendTextEntry(entry.enabled ? 0 : CKXMenuEntry::kGrayed, entry.id, entry.caption.toStdString());
    }
    // Under the File button, else at the cursor.
    QWidget* button = Control(kFileButton);
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    // A chosen id goes through OnTCommand, the same path as the room's buttons.
    if (const int id = ChooseFromMenu(menu, at))
        OnTCommand(id, 0, nullptr);
}

void CHeadRoom::ShowLoadingDisplay(bool show)
{
    // m_loading is set before the display opens and cleared after it closes. m_quietOpening hides
    // the display but still sets m_loading, which the help introduction waits on.
    if (show)
        m_loading = true;
    if (m_vtProgress && !m_quietOpening) {
        if (show) {
            m_vtProgress->show();
            m_vtProgress->Open();
        } else {
            m_vtProgress->Close();
            m_vtProgress->hide();
        }
    }
    if (!show)
        m_loading = false;
}

bool CHeadRoom::LoadProject(const QString& path)
{
    CFaceProject* project = m_context.project;
    if (!project)
        return false;
    CWaitCursor wait;
    C3DWindow* view = m_context.view3D;
    // Set once: the window works out the head's normals each time.
    bool objectShown = false;
    // An empty path means a new project. The view drops its object before New replaces the parts
    // it drew.
    if (path.isEmpty()) {
        if (view) {
            view->Stop();
            view->SetObject(nullptr);
        }
        project->New(0);
    } else {
        // Read aside; the open project stays as it is until this one is whole.
        CFaceProject loaded;
        ShowLoadingDisplay(true);
        bool ok = false;
        try {
            CControlProgress progress(m_vtProgress);
            // The file named at start-up was read while the window was made.
            ok = (m_context.preload && m_context.preload->Take(path.toStdString(), loaded))
                || loaded.Load(path.toStdString(), &progress);
        } catch (...) {
            ok = false;
        }
        ShowLoadingDisplay(false);
        if (!ok) {
            // On failure the open project is untouched, and the status of the failed read is shown
            // with the path.
            CProjectFiles::ShowOpenError(this, loaded.GetStatus(), path);
            return false;
        }
        if (view)
            view->Stop();
        // After the swap, loaded holds the old project. The view is switched to the new object
        // before loaded is destroyed at the end of this block.
        project->Swap(loaded);
        // The mesh keeps the change flag it was written with; a project just
        // read has no unsaved changes.
        if (C3DObject* object = project->GetObject())
            object->SetModified(false);
        // The old parts leave with `loaded`: the window lets go of them first.
        if (view) {
            view->SetObject(project->GetObject());
            objectShown = true;
        }
    }
    CZiruruzValues::Shared().ResetEffects();
    RefreshPhotoViews();
    if (view) {
        // Only set here when it was not set in the loading branch.
        if (!objectShown)
            view->SetObject(project->GetObject());
        // An empty texture is not passed to the view.
        if (CKXDib* texture = project->GetTexture(); texture && !texture->IsEmpty())
            view->SetTexture(*texture);
        view->SetEffectArray(&project->GetEffectArray());
    }
    PaintViewTexture();
    // Every load, new or opened, resets the camera and sets light type (0, 0).
    ResetCamera();
    if (view) {
        view->SetLightType(0, 0);
        view->update();
    }
    RefreshEnabling();
    return true;
}

bool CHeadRoom::OpenProject(const QString& path)
{
    // Opening a project is the same as LoadProject.
    return LoadProject(path);
}

void CHeadRoom::AfterOpen()
{
    C3DWindow* view = m_context.view3D;
    if (!view)
        return;
    // The effect amount is set to 0 and computed at 0. The head progress shows full when the view
    // has geometry.
    if (C3DObject* object = view->Object()) {
        object->SetEffectAmountValue(0);
        view->ComputeEffect(0);
    }
    view->update();
    if (view->HasGeometry() && m_faceProgress) {
        m_faceProgress->SetRange(0, 100);
        m_faceProgress->SetPos(100, true, nullptr, true);
    }
}

void CHeadRoom::NewProject()
{
    // Nothing happens when the user keeps the changes.
    if (!MayDropChanges())
        return;
    LoadProject(QString());
    if (m_context.view3D)
        m_context.view3D->SetLightType(0, 0);
}

bool CHeadRoom::ExtensionAccepted(const QString& path)
{
    QString filter = Text("ProjectInputFilter");
    if (filter.isEmpty())
        filter = QStringLiteral("*.vtp");
    // The last four characters, lowered, are looked for in the filter text: "Head.VTP" gives
    // ".vtp", which "*.vtp" contains. A shorter path always fails.
    if (path.size() >= 4 && filter.contains(path.right(4).toLower()))
        return true;
    CUiPrompts::Error(this, QString::fromLatin1(ErrorCodeName(ERR_FILE_NAME)), path);
    return false;
}

// The project filters of the container, as the file dialogs take them.
static QStringList FiltersOf(const QString& filter)
{
    QStringList out = FileFilters(filter);
    // A container without project filters still offers "*.vtp" files.
    if (out.isEmpty())
        out << QStringLiteral("Projects (*.vtp)");
    return out;
}

void CHeadRoom::OpenProjectFile()
{
    if (!MayDropChanges())
        return;
    CFileChoice choice;
    choice.purpose = QStringLiteral("OpenProject");
    choice.caption = DialogTitle(Text("IDR_LOAD_PROJECT"));
    choice.filters = FiltersOf(Text("ProjectInputFilter"));
    CFileMemory memory(m_context.settings);
    choice.directory = memory.Folder(CFileMemory::kProject);
    const CFileAnswer answer = CUiPrompts::Current().OpenFile(this, choice);
    // An empty path means the dialog was cancelled.
    if (answer.path.isEmpty() || !ExtensionAccepted(answer.path))
        return;
    // The folder is remembered before loading, so it is kept even when the file then fails to
    // open.
    memory.Remember(CFileMemory::kProject, answer.path);
    if (LoadProject(answer.path)) {
        if (CRecentFiles* recent = m_context.host ? m_context.host->RecentFiles() : nullptr)
            recent->Add(answer.path);
    }
    // Runs whether or not the load worked.
    AfterOpen();
}

void CHeadRoom::OpenRecent(int index)
{
    const QStringList paths = RecentPaths();
    // An index outside the current list, or an empty entry, opens nothing.
    if (index < 0 || index >= paths.size() || paths[index].isEmpty())
        return;
    // The path is copied before the prompt, so it stays the same whatever the prompt does.
    const QString path = paths[index];
    if (!MayDropChanges())
        return;
    // Only a project that opened goes to the top of the list.
    if (LoadProject(path)) {
        if (CRecentFiles* recent = m_context.host ? m_context.host->RecentFiles() : nullptr)
            recent->Add(path);
    }
    // As with the open dialog, AfterOpen runs even when the load failed.
    AfterOpen();
}

