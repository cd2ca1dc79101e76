// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The photo dialog: brings a front or side photo in from a file, a
// scanner or a camera, and prepares it: crop frame, background mask (magic
// wand and brush), flip, tilt and warp, reset. OK hands over the photo cut
// to the framed rectangle. The editing itself lives in CPhotoEdit; this is
// the frame around it. "Remove background" masks all but the head in one
// step, and a photo loaded without a masked background gets that step at
// once unless the "AutoMask" setting is 0. Ctrl+Z and Ctrl+Shift+Z undo and
// redo each step.

#include <QDialog>
#include <QHash>
#include <memory>

#include "app/photos/CPhotoEdit.h"
#include "image/qt/CScanHelper.h"
#include "media/CCaptureSource.h"

class CPhotoView;
class QAbstractButton;
class QLabel;
class QPushButton;

class CTGetImageDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Front, Side };
    // Which outside sources the dialog offers.
    struct Sources {
        bool scanner = false;
        bool camera = false;
        std::unique_ptr<CCaptureDevice> cameraDevice; // none: the first camera
    };
    // Control ids.
    enum : int {
        IdFile = 2000, IdTwain = 2001, IdCapture = 2003, IdCrop = 2010, IdMagicWand = 2011, IdView = 2022,
        IdTwainSelect = 2023, IdFlip = 2024, IdMask = 2025, IdZRotate = 2026, IdYRotate = 2027, IdReset = 2029,
        IdRemoveBackground = 2030,
        IdOk = 1, IdCancel = 2,
    };

    // The sources as the settings and the machine allow: the scanner
    // unless "NoTwain" or none is present, the camera when one is present
    // and "NoVideoCapture" is 0, or when "ShowCaptureDialogAnyway" is 1.
    static Sources DetectSources(CScanHelper& helper);

    CTGetImageDialog(Mode mode, Sources sources, QWidget* parent = nullptr);
    ~CTGetImageDialog() override;

    QAbstractButton* Control(int id) const { return m_controls.value(id); }
    CPhotoView* View() const { return m_view; }
    CPhotoEdit& Edit() { return m_edit; }
    CScanHelper& ScanHelper() { return m_scanHelper; }

    // Loads a file as the "GIDFile" command does after the file choice.
    bool LoadFile(const QString& path);
    // Takes an acquired picture (scanner, camera) as the photo.
    bool TakePhoto(CKXDib&& photo);
    // The prepared photo, cut to the crop frame (after OK).
    bool Result(CKXDib& photo) const { return m_edit.Result(photo); }
    // What the status line says.
    QString StatusText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* AddButton(int id, const char* record, const QString& text, const QString& tip);
    void ChooseFile();
    void Scan();
    void ChooseScanner();
    void Capture();
    void Rotate(bool warp);
    void ToolChosen(int id);
    void RemoveBackground(bool automatic);
    void PhotoChanged();
    void UpdateTools();

    Mode m_mode;
    Sources m_sources;
    CPhotoEdit m_edit;
    CScanHelper m_scanHelper;
    CPhotoView* m_view = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cancelScan = nullptr;
    int m_brushSet = 1;
    QHash<int, QAbstractButton*> m_controls;
};
