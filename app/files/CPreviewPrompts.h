// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File choices with our preview panels, over any form of the prompts: the
// open dialog shows a preview of the picture under the cursor, "SavePicture"
// choices get the picture-save dialog (with the picture given beforehand by
// SetSaveImage) and "SaveVideo" choices the video settings. Messages and
// the printer go to the wrapped form.

#include <QImage>
#include <memory>

#include "skin/CUiPrompts.h"

class CAppSettings;
class CXRFile;

class CPreviewPrompts : public CUiPrompts {
public:
    // file: the program's container, for the dialogs' pictures and texts
    // (may be null).
    explicit CPreviewPrompts(std::unique_ptr<CUiPrompts> inner, CXRFile* file = nullptr);

    CPromptAnswer Message(QWidget* parent, const CPromptMessage& message) override;
    CFileAnswer OpenFile(QWidget* parent, const CFileChoice& choice) override;
    CFileAnswer SaveFile(QWidget* parent, const CFileChoice& choice) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;

    // The picture the next "SavePicture" choice shows.
    void SetSaveImage(const QImage& image) { m_saveImage = image; }
    // Plays a video just written in the video preview dialog.
    void ShowVideo(QWidget* parent, CXRFile* file, const QString& path, CAppSettings* settings);

private:
    std::unique_ptr<CUiPrompts> m_inner;
    CXRFile* m_file = nullptr;
    QImage m_saveImage;
};
