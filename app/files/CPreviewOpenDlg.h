// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open dialog with a picture preview: Qt's own (not the desktop's)
// file dialog with our preview panel at its side. The preview follows the
// file under the cursor, decoded off the user-interface thread at the
// panel's size; names with a wildcard show the no-preview picture without
// the disk being touched. The preview switch is remembered ("Current",
// "FramePreview"). From the program's container come the no-preview picture
// ("NoPreview"; black without it) and the texts of the panel's title
// ("OpenDlgPreview") and switch ("IDC_FRAMEPREVCHECK").

#include <QFileDialog>

#include "skin/CUiPrompts.h"

class CPreviewLoader;
class CXRFile;
class CPreviewPanel;
class QCheckBox;

class CPreviewOpenDlg : public QFileDialog {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 200;
    static constexpr int kPanelHeight = 200;

    CPreviewOpenDlg(const CFileChoice& choice, QWidget* parent = nullptr, CXRFile* file = nullptr);
    ~CPreviewOpenDlg() override;

    CPreviewPanel* Panel() const { return m_panel; }
    QCheckBox* PreviewCheck() const { return m_check; }
    CPreviewLoader* Loader() const { return m_loader; }
    // What the panel shows for a path (the dialog calls it on every
    // selection change).
    void UpdatePreview(const QString& path);

    void done(int result) override;

private:
    CPreviewPanel* m_panel = nullptr;
    QCheckBox* m_check = nullptr;
    CPreviewLoader* m_loader = nullptr;
    QString m_current;
};
