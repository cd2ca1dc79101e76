// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/photos/CTGetImageDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/look/CDialogLook.h"
#include "app/photos/CFrameCaptureDlg.h"
#include "app/photos/CPhotoView.h"
#include "app/photos/CScannerChooser.h"
#include "app/photos/CTRotateDialog.h"
#include "image/qt/CBitmapLoader.h"
#include "platform/CProfile.h"
#include "skin/CUiPrompts.h"

// This is the profile section that holds every setting this dialog reads and writes.
static const QString kCurrent = QStringLiteral("Current");
// The file types offered, and the extensions accepted.
static const QString kImageInputFilter =
    QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.tga *.gif *.webp *.pnm *.ppm *.pgm)");

static bool AcceptedSuffix(const QString& suffix)
{
    // The suffix must appear as a whole entry, followed by a space or the closing bracket. So
    // "tif" matches "*.tif " but "ti" matches nothing.
    if (suffix.isEmpty())
        return false;
    const QString pattern = QStringLiteral("*.") + suffix;
    return kImageInputFilter.contains(pattern + QLatin1Char(' ')) || kImageInputFilter.contains(pattern + QLatin1Char(')'));
}

CTGetImageDialog::Sources CTGetImageDialog::DetectSources(CScanHelper& helper)
{
    Sources s;
    const CProfile profile;
    // The scanner counts as present only when NoTwain is unset and listing succeeds with at least
    // one device.
    if (!profile.GetProfileInt(kCurrent, QStringLiteral("NoTwain"), 0)) {
        std::vector<CSaneDevice> devices;
        s.scanner = helper.ListDevices(devices) == CScanHelper::Ok && !devices.empty();
    }
    // The camera counts as present when a driver exists and NoVideoCapture is unset, or at any
    // time when ShowCaptureDialogAnyway is 1.
    s.camera = (CCaptureSource::IsDriverAvailable() && !profile.GetProfileInt(kCurrent, QStringLiteral("NoVideoCapture"), 0)) ||
               profile.GetProfileInt(kCurrent, QStringLiteral("ShowCaptureDialogAnyway"), 0) == 1;
    return s;
}

QPushButton* CTGetImageDialog::AddButton(int id, const char* record, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(record));
    button->setProperty("controlId", id);
    button->setToolTip(tip);
    // Every button made here is registered under its id, and Scan walks that registry to disable
    // the whole dialog.
    m_controls.insert(id, button);
    return button;
}

CTGetImageDialog::CTGetImageDialog(Mode mode, Sources sources, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_sources(std::move(sources))
{
    const bool front = mode == Mode::Front;
    setWindowTitle(front ? tr("Front photo") : tr("Side photo"));
    CDialogLook::Apply(this);

    auto* help = new QLabel(front ? tr("Load a photo of the face seen from the front, frame the head and remove the background.")
                                  : tr("Load a photo of the head seen from the side, frame the head and remove the background."),
                            this);
    help->setProperty("role", "secondary");
    help->setObjectName(QStringLiteral("DlgHlpTextStatic"));
    help->setWordWrap(true);

    // The design's gap between buttons, in every row and column.
    constexpr int kGap = 8;
    // Sources on the left, and below them what turns the photo as a whole.
    auto* sourcesColumn = new QVBoxLayout;
    sourcesColumn->setSpacing(kGap);
    sourcesColumn->addWidget(AddButton(IdFile, "GIDFile", tr("From file"), tr("Load the photo from a file")));
    sourcesColumn->addWidget(AddButton(IdTwain, "GIDTwain", tr("Scan"), tr("Take the photo from the scanner")));
    sourcesColumn->addWidget(AddButton(IdTwainSelect, "GIDTwainSelect", tr("Choose scanner"), tr("Choose the scanner to use")));
    sourcesColumn->addWidget(AddButton(IdCapture, "GIDCapture", tr("Camera"), tr("Take the photo with a camera")));
    sourcesColumn->addSpacing(3 * kGap);
    sourcesColumn->addWidget(AddButton(IdFlip, "GIDFlip", tr("Flip"), tr("Mirror the photo left to right")));
    sourcesColumn->addWidget(AddButton(IdZRotate, "GIDZRotate", tr("Tilt"), tr("Turn the photo until the eyes are level")));
    sourcesColumn->addWidget(AddButton(IdYRotate, "GIDYRotate", tr("Warp"), tr("Turn the head to face the camera")));
    sourcesColumn->addWidget(AddButton(IdReset, "GIDReset", tr("Reset"), tr("Back to the photo as loaded")));
    sourcesColumn->addStretch(1);

    m_view = new CPhotoView(m_edit, this);
    m_view->setAccessibleName(m_mode == Mode::Front ? tr("Front photo") : tr("Side photo"));
    m_view->setObjectName(QStringLiteral("GIDView"));
    m_view->setProperty("controlId", int(IdView));
    m_view->setFixedSize(480, 360);

    // The tools that work on the background, below the view.
    auto* tools = new QHBoxLayout;
    tools->setSpacing(kGap);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // The three tool toggles share an exclusive group. The group uses their control ids, so
    // idClicked hands ToolChosen the id directly.
    const struct {
        int id;
        const char* record;
        QString text, tip;
    } toggles[] = {
        {IdCrop, "GIDCrop", tr("Frame"), tr("Draw the frame around the head")},
        {IdMagicWand, "GIDMagicWand", tr("Magic wand"), tr("Click the background to remove it")},
        {IdMask, "GIDMask", tr("Brush"), tr("Paint away background; click again for another brush size")},
    };
    for (const auto& t : toggles) {
        QPushButton* b = AddButton(t.id, t.record, t.text, t.tip);
        b->setCheckable(true);
        group->addButton(b, t.id);
        tools->addWidget(b);
    }
    tools->addSpacing(2 * kGap);
    tools->addWidget(AddButton(IdRemoveBackground, "GIDRemoveBackground", tr("Remove background"),
                               tr("Find the head and remove everything around it (Ctrl+Z brings it back)")));
    tools->addStretch(1);

    m_status = new QLabel(this);
    m_status->setProperty("role", "secondary");
    // The stop button is not created through AddButton, so Scan does not disable it along with the
    // rest.
    m_cancelScan = new QPushButton(tr("Stop scanning"), this);
    m_cancelScan->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_cancelScan);
    QPushButton* ok = AddButton(IdOk, "OKButton", tr("OK"), tr("Use this photo"));
    QPushButton* cancel = AddButton(IdCancel, "CancelButton", tr("Cancel"), tr("Leave the photo as it was"));
    ok->setDefault(true);
    buttons->setSpacing(kGap);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(kGap);
    grid->addWidget(help, 1, 0, 1, 2);
    grid->addLayout(sourcesColumn, 2, 0);
    grid->addWidget(m_view, 2, 1);
    grid->addLayout(tools, 3, 1);
    grid->addLayout(buttons, 4, 0, 1, 2);

    connect(Control(IdFile), &QAbstractButton::clicked, this, &CTGetImageDialog::ChooseFile);
    connect(Control(IdTwain), &QAbstractButton::clicked, this, &CTGetImageDialog::Scan);
    connect(Control(IdTwainSelect), &QAbstractButton::clicked, this, &CTGetImageDialog::ChooseScanner);
    connect(Control(IdCapture), &QAbstractButton::clicked, this, &CTGetImageDialog::Capture);
    connect(Control(IdRemoveBackground), &QAbstractButton::clicked, this, [this] { RemoveBackground(false); });
    connect(Control(IdFlip), &QAbstractButton::clicked, this, [this] {
        m_edit.Flip();
        PhotoChanged();
    });
    connect(Control(IdZRotate), &QAbstractButton::clicked, this, [this] { Rotate(false); });
    connect(Control(IdYRotate), &QAbstractButton::clicked, this, [this] { Rotate(true); });
    connect(Control(IdReset), &QAbstractButton::clicked, this, [this] {
        m_edit.Reset();
        PhotoChanged();
    });
    // The view has already refreshed itself, so only the buttons' enabled states need updating.
    connect(m_view, &CPhotoView::Edited, this, [this] { UpdateTools(); });
    connect(group, &QButtonGroup::idClicked, this, &CTGetImageDialog::ToolChosen);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancelScan, &QPushButton::clicked, this, [this] { m_scanHelper.Cancel(); });

    // setChecked does not emit a click, so ToolChosen is called directly to give the view its
    // starting tool.
    Control(IdCrop)->setChecked(true);
    ToolChosen(IdCrop);
    m_view->Refresh();
    UpdateTools();
}

CTGetImageDialog::~CTGetImageDialog() = default;

void CTGetImageDialog::UpdateTools()
{
    const bool photo = m_edit.HasPhoto();
    for (int id : {IdCrop, IdMagicWand, IdFlip, IdMask, IdZRotate, IdReset, IdRemoveBackground})
        Control(id)->setEnabled(photo);
    // Warp is offered only for the front photo.
    Control(IdYRotate)->setEnabled(photo && m_mode == Mode::Front);
    // The source buttons follow what was detected at creation, whether or not a photo is loaded.
    Control(IdTwain)->setEnabled(m_sources.scanner);
    Control(IdTwainSelect)->setEnabled(m_sources.scanner);
    Control(IdCapture)->setEnabled(m_sources.camera);
    Control(IdOk)->setEnabled(photo);
}

void CTGetImageDialog::ToolChosen(int id)
{
    // A click on Brush while the brush is already active cycles the brush set 0, 1, 2 and back to
    // 0. The first click keeps the current set.
    if (id == IdMask && m_view->CurrentTool() == CPhotoView::Tool::Mask)
        m_brushSet = (m_brushSet + 1) % 3; // another click: the next brush
    m_view->SetBrushDiameter(CPhotoEdit::BrushDiameter(m_brushSet));
    // Any id other than Frame or Magic wand selects the brush.
    m_view->SetTool(id == IdCrop ? CPhotoView::Tool::Crop : id == IdMagicWand ? CPhotoView::Tool::Wand : CPhotoView::Tool::Mask);
    if (id == IdMask)
        m_status->setText(tr("Brush: %1 pixels").arg(CPhotoEdit::BrushDiameter(m_brushSet)));
}

void CTGetImageDialog::ChooseFile()
{
    CProfile profile;
    const QString key = m_mode == Mode::Front ? QStringLiteral("FrontImageFile") : QStringLiteral("SideImageFile");
    // The folder is stored with a trailing slash, and a stored file name of "*" counts as none.
    QString folder = profile.GetProfileString(kCurrent, QStringLiteral("ImagePath"));
    QString name = profile.GetProfileString(kCurrent, key);
    CFileChoice choice;
    choice.purpose = QStringLiteral("OpenImage");
    choice.caption = windowTitle();
    choice.directory = folder;
    choice.fileName = name == QLatin1String("*") ? QString() : name;
    choice.filters = QStringList{kImageInputFilter};
    const CFileAnswer answer = CUiPrompts::Current().OpenFile(this, choice);
    if (answer.path.isEmpty())
        return;
    // A file of a type the program does not read is refused with a word.
    const QString suffix = QFileInfo(answer.path).suffix().toLower();
    if (!AcceptedSuffix(suffix)) {
        CUiPrompts::Error(this, QStringLiteral("IDS_OPEN_FILE_ERROR"),
                          tr("%1 is not a picture type the program reads.").arg(QFileInfo(answer.path).fileName()));
        return;
    }
    if (!LoadFile(answer.path))
        return;
    // The file and folder are remembered only after the photo has loaded.
    profile.WriteProfileString(kCurrent, key, QFileInfo(answer.path).fileName());
    profile.WriteProfileString(kCurrent, QStringLiteral("ImagePath"), QFileInfo(answer.path).absolutePath() + QLatin1Char('/'));
    profile.Sync();
}

bool CTGetImageDialog::LoadFile(const QString& path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CKXDib photo;
    CBitmapLoader loader;
    const int result = loader.Load(path.toStdString(), &photo);
    // The cursor is restored before any error box, so the box is not shown under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (result != 0) {
        CUiPrompts::Error(this, QStringLiteral("IDS_OPEN_FILE_ERROR"), QFileInfo(path).fileName());
        return false;
    }
    return TakePhoto(std::move(photo));
}

bool CTGetImageDialog::TakePhoto(CKXDib&& photo)
{
    bool ok = false;
    // A missing or non-numeric ImageGamma falls back to 1.0.
    const double gamma =
        CProfile().GetProfileString(kCurrent, QStringLiteral("ImageGamma"), QStringLiteral("1.0")).toDouble(&ok);
    if (!m_edit.Load(std::move(photo), ok ? float(gamma) : 1.0f))
        return false;
    m_status->clear();
    // AutoMask defaults to on. It is skipped when the remover reports the photo already has masked
    // background.
    if (CProfile().GetProfileInt(kCurrent, QStringLiteral("AutoMask"), 1) != 0
        && !CBackgroundRemover::HasMaskedBackground(m_edit.Photo()))
        RemoveBackground(true);
    m_view->Refresh();
    UpdateTools();
    return true;
}

void CTGetImageDialog::RemoveBackground(bool automatic)
{
    if (!m_edit.HasPhoto())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool removed =
        m_edit.RemoveBackground(m_mode == Mode::Front ? CBackgroundRemover::View::Front : CBackgroundRemover::View::Side);
    QApplication::restoreOverrideCursor();
    // The automatic flag changes only the wording of the message.
    if (removed)
        m_status->setText(automatic ? tr("The background was removed automatically. Ctrl+Z brings it back.")
                                    : tr("Background removed. Touch up with the magic wand or the brush."));
    else
        m_status->setText(tr("No head found where a portrait has it. Remove the background with the magic wand or "
                             "the brush."));
    // The view is refreshed even when nothing was removed, so the new status and buttons show
    // together.
    PhotoChanged();
}

void CTGetImageDialog::PhotoChanged()
{
    m_view->Refresh();
    UpdateTools();
}

QString CTGetImageDialog::StatusText() const
{
    return m_status->text();
}

void CTGetImageDialog::keyPressEvent(QKeyEvent* event)
{
    const bool undo = event->matches(QKeySequence::Undo);
    // Ctrl+Shift+Z is also accepted as redo.
    const bool redo = event->matches(QKeySequence::Redo)
                      || (event->key() == Qt::Key_Z && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier));
    // Redo is checked first, and undo runs only when the key is not also a redo.
    if (redo ? m_edit.Redo() : undo && m_edit.Undo()) {
        PhotoChanged();
        return;
    }
    // An undo or redo key with nothing to take back is still consumed, so it never reaches
    // QDialog.
    if (undo || redo)
        return;
    QDialog::keyPressEvent(event);
}

void CTGetImageDialog::Scan()
{
    // Everything but the stop button rests while the scanner works.
    QHash<QAbstractButton*, bool> before;
    // Each button's enabled state is saved so that exactly that state returns afterwards, rather
    // than one recomputed by UpdateTools.
    for (QAbstractButton* b : std::as_const(m_controls)) {
        before.insert(b, b->isEnabled());
        b->setEnabled(false);
    }
    m_status->setText(tr("Scanning…"));
    m_cancelScan->show();
    // This is the device CScannerChooser stored; it is empty if none was ever chosen.
    const QString device = CProfile().GetProfileString(CBitmapLoader::ScanSection, CBitmapLoader::ScanDeviceValue);
    CKXDib picture;
    const int result = m_scanHelper.Acquire(device.toStdString(), {}, picture);
    m_cancelScan->hide();
    m_status->clear();
    for (auto it = before.begin(); it != before.end(); ++it)
        it.key()->setEnabled(it.value());
    if (result == CScanHelper::Ok) {
        TakePhoto(std::move(picture));
    } else if (result != CScanHelper::Cancelled) {
        CUiPrompts::Error(this, QStringLiteral("IDS_SCAN_ERROR"), m_scanHelper.LastError());
    }
}

void CTGetImageDialog::ChooseScanner()
{
    std::vector<CSaneDevice> devices;
    // An empty list is reported with the helper's last error too, even though the listing call
    // itself succeeded.
    if (m_scanHelper.ListDevices(devices) != CScanHelper::Ok || devices.empty()) {
        CUiPrompts::Error(this, QStringLiteral("IDS_SCAN_ERROR"), m_scanHelper.LastError());
        return;
    }
    CScannerChooser chooser(devices, this);
    // The chooser writes its choice to the profile itself, so its result is not used here.
    chooser.exec();
}

void CTGetImageDialog::Capture()
{
    // The camera device stays owned by m_sources, and the capture dialog gets only its pointer.
    CFrameCaptureDlg dialog(m_sources.cameraDevice.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        TakePhoto(std::move(dialog.Result()));
}

void CTGetImageDialog::Rotate(bool warp)
{
    // The angle is applied only when the dialog is accepted. Warp's return value is not checked,
    // and the view is refreshed either way.
    CTRotateDialog dialog(warp ? CRotateSlider::Warp : CRotateSlider::Tilt, m_edit.Photo(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (warp)
        m_edit.Warp(dialog.Angle());
    else
        m_edit.Tilt(dialog.Angle());
    PhotoChanged();
}
