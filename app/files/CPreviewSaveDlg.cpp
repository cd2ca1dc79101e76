// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/CPreviewSaveDlg.h"

#include <QComboBox>
#include <algorithm>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "app/look/CDialogLook.h"
#include "app/files/FileDialogStart.h"
#include "app/files/CPreviewPanel.h"
#include "app/files/CResolutionTable.h"
#include "platform/CProfile.h"

// Profile section holding the save dialog's remembered values.
static const QString kCurrent = QStringLiteral("Current");

CPreviewSaveDlg::CPreviewSaveDlg(const CFileChoice& choice, QWidget* parent)
    : QFileDialog(parent, choice.caption, choice.StartFolder())
{
    CProfile profile;
    // A stored filter index overrides the caller's, which only serves as the default when none is
    // stored.
    SetUpFileDialog(*this, QFileDialog::AcceptSave, choice.filters,
                    profile.GetProfileInt(kCurrent, QStringLiteral("SaveImageIndex"), choice.filterIndex));
    CDialogLook::Apply(this);
    QString name = choice.fileName;
    // The last saved path is used only when the caller gives no name.
    if (name.isEmpty()) {
        // The last path, without its extension (the filter supplies one).
        name = profile.GetProfileString(kCurrent, QStringLiteral("SaveImagePath"));
        // Requiring the dot past position 0 keeps a name that starts with a dot whole; for
        // example, /pics/head.png becomes /pics/head.
        if (!name.contains(QLatin1Char('*')) && name.lastIndexOf(QLatin1Char('.')) > 0)
            name.truncate(name.lastIndexOf(QLatin1Char('.')));
    }
    SelectStartName(*this, name);

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("panel"));
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(8, 0, 0, 0);
    auto* title = new QLabel(tr("Picture"), side);
    title->setProperty("role", "secondary");
    m_panel = new CPreviewPanel(QSize(200, 150), side);
    auto* label = new QLabel(tr("Size of the saved picture"), side);
    m_resolution = new QComboBox(side);
    for (int i = 0; i < CResolutionTable::Count(); ++i)
        m_resolution->addItem(QString::fromStdString(CResolutionTable::Text(i)));
    // The stored width and height (800×600 when unset) are mapped back to a table row.
    m_resolution->setCurrentIndex(CResolutionTable::IndexFor(profile.GetProfileInt(kCurrent, QStringLiteral("FileResX"), 800),
                                                             profile.GetProfileInt(kCurrent, QStringLiteral("FileResY"), 600)));
    column->addWidget(title);
    column->addWidget(m_panel);
    column->addSpacing(8);
    column->addWidget(label);
    column->addWidget(m_resolution);
    column->addStretch(1);
    CPreviewPanel::AttachTo(*this, side);
}

// A null image leaves the panel as it is and returns false.
bool CPreviewSaveDlg::SetImage(const QImage& image)
{
    if (image.isNull())
        return false;
    m_panel->ShowImage(image);
    return true;
}

void CPreviewSaveDlg::done(int result)
{
    // Values are stored only when a file, not a folder, is accepted; the resolution is written as
    // its width and height rather than its row.
    if (result == QDialog::Accepted && !selectedFiles().isEmpty() && !QFileInfo(selectedFiles().front()).isDir()) {
        CProfile profile;
        const CResolutionTable::Entry e = CResolutionTable::At(m_resolution->currentIndex());
        profile.WriteProfileInt(kCurrent, QStringLiteral("FileResX"), e.width);
        profile.WriteProfileInt(kCurrent, QStringLiteral("FileResY"), e.height);
        profile.WriteProfileString(kCurrent, QStringLiteral("SaveImagePath"), selectedFiles().front());
        // As in Run, a filter not in the list is stored as 0.
        profile.WriteProfileInt(kCurrent, QStringLiteral("SaveImageIndex"), std::max<int>(0, nameFilters().indexOf(selectedNameFilter())));
        profile.Sync();
    }
    QFileDialog::done(result);
}
