// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/CSaveVideoDlg.h"

#include <QComboBox>
#include <QFileInfo>
#include <algorithm>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/look/CDialogLook.h"
#include "app/files/FileDialogStart.h"
#include "app/files/CPreviewPanel.h"
#include "app/files/CResolutionTable.h"
#include "video/qt/CVideoProfile.h"
#include "platform/CProfile.h"

static const QString kVideo = QStringLiteral("Video");

CSaveVideoDlg::CSaveVideoDlg(const CFileChoice& choice, QWidget* parent)
    : QFileDialog(parent, choice.caption, choice.StartFolder())
{
    // Sets the accept mode, file mode and filters before the start name is chosen, so the proposed
    // name is shown within the chosen file type.
    SetUpFileDialog(*this, QFileDialog::AcceptSave, choice.filters, choice.filterIndex);
    CDialogLook::Apply(this);
    CProfile profile;
    // A file name given in the choice comes first. Otherwise the dialog proposes the path that
    // done last stored under "Video"/"SaveVideoPath".
    const QString name = choice.fileName.isEmpty() ? profile.GetProfileString(kVideo, QStringLiteral("SaveVideoPath"))
                                                   : choice.fileName;
    SelectStartName(*this, name);
    // These stored settings preselect each control below: quality, frame rate, frame size,
    // compressor and finally depth.
    const CVideoSettings stored = CVideoProfile::Load(profile);

    auto* group = new QGroupBox(tr("Video settings"), this);
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignLeft);
    m_compressor = new QComboBox(group);
    // Wide enough for the longest compressor's name: none is cut short.
    m_compressor->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_options = CCompressorChoice::Options();
    for (const auto& o : m_options)
        m_compressor->addItem(QString::fromStdString(o.text));
    m_settings = new QPushButton(tr("Compressor settings"), group);
    m_settings->setEnabled(false); // our compressors have no dialog of their own
    m_depth = new QComboBox(group);
    m_quality = new QSpinBox(group);
    m_quality->setRange(CCompressorChoice::kMinQuality, CCompressorChoice::kMaxQuality);
    // A stored quality outside the compressor limits is moved to the nearer limit before it is
    // shown.
    m_quality->setValue(std::clamp(stored.quality, CCompressorChoice::kMinQuality, CCompressorChoice::kMaxQuality));
    m_frameRate = new QComboBox(group);
    for (int rate : CCompressorChoice::kFrameRates)
        m_frameRate->addItem(QString::number(rate));
    // FrameRateIndex turns the stored rate into a row of kFrameRates, the same rows that were just
    // listed.
    m_frameRate->setCurrentIndex(CCompressorChoice::FrameRateIndex(stored.frameRate));
    m_resolution = new QComboBox(group);
    for (int i = 0; i < CResolutionTable::Count(); ++i)
        m_resolution->addItem(QString::fromStdString(CResolutionTable::Text(i)));
    // A stored size that is not in the table preselects the nearest entry.
    m_resolution->setCurrentIndex(CResolutionTable::IndexFor(stored.width, stored.height));

    form->addRow(tr("Compressor"), m_compressor);
    form->addRow(QString(), m_settings);
    form->addRow(tr("Colours"), m_depth);
    form->addRow(tr("Quality"), m_quality);
    form->addRow(tr("Frames per second"), m_frameRate);
    form->addRow(tr("Frame size"), m_resolution);
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("panel"));
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(8, 0, 0, 0);
    column->addWidget(group);
    column->addStretch(1);
    CPreviewPanel::AttachTo(*this, side);

    // Connected only after the compressors are listed. The first addItem already made row 0
    // current, and that change must not reach CompressorChosen yet.
    connect(m_compressor, &QComboBox::currentIndexChanged, this, &CSaveVideoDlg::CompressorChosen);
    const int index = CCompressorChoice::IndexFor(m_options, stored.compressor);
    m_compressor->setCurrentIndex(index);
    // Called directly because setCurrentIndex emits nothing when the index is already 0, which
    // would leave the depth list empty. For any other index the list is filled twice, and the
    // second fill clears the first.
    CompressorChosen(index);
    // The stored depth, when this compressor offers it.
    const int depthIndex = m_depth->findData(stored.depth);
    // findData returns -1 when this compressor does not offer the stored depth. The last depth
    // listed, which CompressorChosen selected, then stays.
    if (depthIndex >= 0)
        m_depth->setCurrentIndex(depthIndex);
}

void CSaveVideoDlg::CompressorChosen(int index)
{
    // Guards the -1 a combo box reports when it is empty or cleared, and any index past the
    // options.
    if (index < 0 || size_t(index) >= m_options.size())
        return;
    const auto& o = m_options[size_t(index)];
    m_quality->setEnabled(o.hasQuality);
    m_depth->clear();
    for (int d : o.depths)
        m_depth->addItem(tr("%1 Bit").arg(d), d);
    // The last depth in the option's list is preselected. The constructor may replace it with the
    // stored depth.
    m_depth->setCurrentIndex(m_depth->count() - 1);
}

void CSaveVideoDlg::done(int result)
{
    // Only an accepted dialog with a chosen file that is not a folder stores anything. Cancel
    // leaves the profile untouched.
    if (result == QDialog::Accepted && !selectedFiles().isEmpty() && !QFileInfo(selectedFiles().front()).isDir()) {
        CVideoSettings s;
        const CResolutionTable::Entry e = CResolutionTable::At(m_resolution->currentIndex());
        s.width = e.width;
        s.height = e.height;
        s.depth = m_depth->currentData().toInt();
        const int c = m_compressor->currentIndex();
        // With no compressor selected, a fourcc of 0 is stored.
        s.compressor = c >= 0 && size_t(c) < m_options.size() ? m_options[size_t(c)].fourcc : 0;
        s.quality = m_quality->value();
        // The item text is the rate itself, so "25" is stored as 25. 15 is used when no row is
        // selected.
        s.frameRate = m_frameRate->currentIndex() >= 0 ? m_frameRate->currentText().toInt() : 15;
        CProfile profile;
        // The values are written and synced before the base done closes the dialog, so they are in
        // the profile when the caller goes on.
        CVideoProfile::Store(profile, s);
        profile.WriteProfileString(kVideo, QStringLiteral("SaveVideoPath"), selectedFiles().front());
        profile.Sync();
    }
    QFileDialog::done(result);
}
