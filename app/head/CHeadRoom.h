// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Head room, the start room: the front and side photos, the hints
// dialog, building the head, the camera controls over the shared 3D window
// and the project file commands (new, open, save, save as, recent files).
// It works on the one current project of the context.

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/photos/CTGetImageDialog.h"
#include "app/room/CVTRoom.h"
#include "image/qt/CScanHelper.h"
#include "skin/CToolTipWnd.h"

class CCameraControls;
class CHintDlg;
class CTButton;
class CTProgress;
class CTStatic;
class CTVTProgress;
class CTXYSlider;
class CKXMenu;

class CHeadRoom : public CVTRoom {
    Q_OBJECT
public:
    enum Id : int {
        kFileButton = 1021, kConvert = 1014, kReset = 989, kLoadFront = 1012, kLoadSide = 1013,
        kOpenHints = 1055, kAbout = 1054, kHelp = 1046,
        kCameraRotate = 40000, kCameraDistance = 40001, kCameraMove = 40002,
        kFrontView = 1006, kSideView = 1007, kVTProgress = 2500, kFaceProgress = 2510,
        kOpenProject = 1009, kSaveProject = 1010, kSaveProjectAs = 1056, kNewProject = 32775,
        kRecentFirst = 1050,
    };
    static constexpr int kDefaultDistance = 2600;
    static constexpr int kBuildLockMs = 1000;

    explicit CHeadRoom(const CRoomContext& context);
    ~CHeadRoom() override;

    // The pictures the room stamps into its background when it is made (the
    // start reads them ahead).
    static std::vector<std::string> StampedPictures();
    // The records of the buttons it makes, in the order it makes them.
    static std::vector<std::string> ButtonRecords();

    const char* RoomName() const override { return "HeadRoom"; }
    char Code() const override { return 'h'; }
    bool Shows3DWindow() const override { return true; }

    // Opens the project at path (empty: a new project). The project is read
    // aside and taken over only when it was read whole, so a failed load
    // keeps the open project and its path.
    bool LoadProject(const QString& path);
    bool OpenProject(const QString& path) override;

    // The file menu's entries: id, caption and whether it is enabled.
    struct MenuEntry {
        int id = 0;
        QString caption;
        bool enabled = true;
    };
    std::vector<MenuEntry> FileMenuEntries() const;

    void OnTCommand(int id, int code, QWidget* control) override;
    int OnTXYChanged(int wParam, QWidget* control) override;

    // The control of that id, or null (a missing record leaves it out).
    QWidget* Control(int id) const;
    bool IsBuildLocked() const { return m_buildLock; }
    CTVTProgress* LoadingDisplay() const override { return m_vtProgress; }
    // Re-evaluates which controls are enabled (after every project change).
    void RefreshEnabling();

protected:
    bool CreateControls() override;
    // Runs the hints dialog; 1 for OK. Tests answer it without a modal loop.
    virtual int RunHintDialog(CHintDlg& dialog);
    // Runs the photo dialog; QDialog::Accepted for OK. Tests answer it
    // without a modal loop.
    virtual int RunPhotoDialog(CTGetImageDialog& dialog);
    // The outside sources the photo dialog offers (scanner, camera).
    virtual CTGetImageDialog::Sources PhotoSources();
    // Shows the file menu at (global) and returns the chosen id (0: none).
    virtual int ChooseFromMenu(CKXMenu& menu, QPoint at);
    // The progress bar composes its own picture once it is shown.
    void showEvent(QShowEvent* event) override;
    void OnViewCameraMoved() override;
    void OnViewResetAsked() override;

private:
    void Build();
    void OpenHints();
    void LoadPhoto(bool side);
    void ShowFileMenu();
    void NewProject();
    void OpenProjectFile();
    void OpenRecent(int index);
    bool ExtensionAccepted(const QString& path);
    void ResetCamera();
    void RefreshPhotoViews();
    void AfterOpen();
    // The animated display while a project is read or written.
    void ShowLoadingDisplay(bool show);
    void ShowHelpIntroduction();
    QStringList RecentPaths() const;
    QString Text(const char* key) const;
    CTButton* MakeButton(const char* record, int id);
    template <class T> T* Find(int id) const { return static_cast<T*>(Control(id)); }

    std::vector<std::unique_ptr<QWidget>> m_controls;
    std::unique_ptr<CCameraControls> m_camera;
    CTVTProgress* m_vtProgress = nullptr;
    bool m_loading = false; // a project is being read
    CTProgress* m_faceProgress = nullptr;
    bool m_buildLock = false;
    QTimer m_lockTimer;
    CScanHelper m_scanHelper;
    CToolTipWnd m_toolTip;
};
