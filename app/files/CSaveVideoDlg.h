// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The save dialog for a video: where to write it and how (frame size,
// colour depth, compressor, quality, frame rate). On OK the choices go to
// the "Video" section, where the video writer reads them.

#include <QFileDialog>
#include <vector>

#include "app/files/CCompressorChoice.h"
#include "skin/CUiPrompts.h"

class QComboBox;
class QPushButton;
class QSpinBox;

class CSaveVideoDlg : public QFileDialog {
    Q_OBJECT
public:
    CSaveVideoDlg(const CFileChoice& choice, QWidget* parent = nullptr);

    QComboBox* Compressor() const { return m_compressor; }
    QComboBox* Depth() const { return m_depth; }
    QComboBox* FrameRate() const { return m_frameRate; }
    QComboBox* Resolution() const { return m_resolution; }
    QSpinBox* Quality() const { return m_quality; }

    void done(int result) override;

private:
    void CompressorChosen(int index);

    std::vector<CCompressorChoice::Option> m_options;
    QComboBox* m_compressor = nullptr;
    QPushButton* m_settings = nullptr;
    QComboBox* m_depth = nullptr;
    QSpinBox* m_quality = nullptr;
    QComboBox* m_frameRate = nullptr;
    QComboBox* m_resolution = nullptr;
};
