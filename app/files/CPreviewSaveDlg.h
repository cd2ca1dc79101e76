// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The save dialog for a picture: the picture about to be saved in the
// preview panel and the output size to write it at. The size, the path and
// the file type are remembered ("Current": "FileResX", "FileResY",
// "SaveImagePath", "SaveImageIndex"); the caller reads the size from there.

#include <QFileDialog>
#include <QImage>

#include "skin/CUiPrompts.h"

class CPreviewPanel;
class QComboBox;

class CPreviewSaveDlg : public QFileDialog {
    Q_OBJECT
public:
    CPreviewSaveDlg(const CFileChoice& choice, QWidget* parent = nullptr);

    // Only a non-empty picture is taken.
    bool SetImage(const QImage& image);
    CPreviewPanel* Panel() const { return m_panel; }
    QComboBox* Resolution() const { return m_resolution; }

    void done(int result) override;

private:
    CPreviewPanel* m_panel = nullptr;
    QComboBox* m_resolution = nullptr;
};
