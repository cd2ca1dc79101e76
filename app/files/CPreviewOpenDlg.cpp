// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/CPreviewOpenDlg.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "app/look/CDialogLook.h"
#include "app/files/FileDialogStart.h"
#include "app/files/CPreviewLoader.h"
#include "app/files/CPreviewPanel.h"
#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "platform/CProfile.h"
#include "skin/SkinResources.h"

// The preview column sits beside Qt's own dialog; a decoded picture is shown only for the path
// still current and only while the switch is on.
CPreviewOpenDlg::CPreviewOpenDlg(const CFileChoice& choice, QWidget* parent, CXRFile* file)
    : QFileDialog(parent, choice.caption, choice.StartFolder())
{
    SetUpFileDialog(*this, QFileDialog::AcceptOpen, choice.filters, choice.filterIndex);
    CDialogLook::Apply(this);

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("panel"));
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(8, 0, 0, 0);
    auto* title = new QLabel(LoadSkinText(file, "OpenDlgPreview", "Preview"), side);
    title->setProperty("role", "secondary");
    m_panel = new CPreviewPanel(QSize(kPanelWidth, kPanelHeight), side);
    m_check = new QCheckBox(LoadSkinText(file, "IDC_FRAMEPREVCHECK", "Show a preview"), side);
    // Without a container, or when its NoPreview picture is missing or empty, the panel keeps its
    // plain black no-preview drawing.
    if (const std::unique_ptr<CKXDib> picture = file ? LoadSkinBitmap(file, "NoPreview") : nullptr; picture && !picture->IsEmpty())
        m_panel->SetNoPreviewImage(CDibPainter::ToQImage(*picture, false));
    column->addWidget(title);
    column->addWidget(m_panel);
    column->addWidget(m_check);
    column->addStretch(1);
    CPreviewPanel::AttachTo(*this, side);

    m_loader = new CPreviewLoader(this);
    // Ready can arrive for a path the cursor has since left; comparing it with m_current stops a
    // stale picture from replacing a newer state.
    connect(m_loader, &CPreviewLoader::Ready, this, [this](const QString& path, const QImage& image) {
        if (path == m_current && m_check->isChecked())
            m_panel->ShowImage(image); // a null image shows "no preview"
    });

    // The switch is on when the profile holds no FramePreview value; no-preview fills the panel
    // until the first decode answers.
    const bool on = CProfile().GetProfileInt(QStringLiteral("Current"), QStringLiteral("FramePreview"), 1) != 0;
    m_check->setChecked(on);
    if (on)
        m_panel->ShowNoPreview();
    // Each toggle is stored at once and reruns the current path: switching on starts a decode, and
    // switching off empties the panel.
    connect(m_check, &QCheckBox::toggled, this, [this](bool checked) {
        CProfile profile;
        profile.WriteProfileInt(QStringLiteral("Current"), QStringLiteral("FramePreview"), checked ? 1 : 0);
        UpdatePreview(m_current);
    });
    connect(this, &QFileDialog::currentChanged, this, &CPreviewOpenDlg::UpdatePreview);
    SelectStartName(*this, choice.fileName);
    // Selecting the start name does not change the current file: its
    // preview is asked for here.
    if (!selectedFiles().isEmpty())
        UpdatePreview(selectedFiles().front());
}

CPreviewOpenDlg::~CPreviewOpenDlg() = default;

// Every call cancels the pending decode first, so only the last path is ever answered. The checks
// run in this order: wildcard, switch off, then empty or not a file. A wildcard therefore shows
// no-preview even with the switch off.
void CPreviewOpenDlg::UpdatePreview(const QString& path)
{
    m_current = path;
    m_loader->Cancel();
    // A pattern is never looked up: it may name many files or none.
    if (path.contains(QLatin1Char('*')))
        return m_panel->ShowNoPreview();
    if (!m_check->isChecked())
        return m_panel->ShowEmpty();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return m_panel->ShowNoPreview();
    m_loader->Request(path, m_panel->size());
}

// Cancelling first stops a late Ready after closing; the switch is stored and synced whether the
// dialog was accepted or not.
void CPreviewOpenDlg::done(int result)
{
    m_loader->Cancel();
    CProfile profile;
    profile.WriteProfileInt(QStringLiteral("Current"), QStringLiteral("FramePreview"), m_check->isChecked() ? 1 : 0);
    profile.Sync();
    QFileDialog::done(result);
}
