// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/room/CVTRoom.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

#include "app/room/CProjectFiles.h"
#include "app/settings/CAppSettings.h"
#include "app/room/CRoomHost.h"
#include "render/qt/CViewTexture.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "model/C3DObject.h"
#include "render/qt/C3DWindow.h"
#include "skin/CAccessibleName.h"
#include "skin/CTAbout.h"
#include "skin/CTButton.h"
#include "skin/CUiPrompts.h"
#include "skin/SkinResources.h"

// Size of a room; the plain frame uses it.
static constexpr int kRoomWidth = 800;
static constexpr int kRoomHeight = 600;
// Where the 3D window sits when the skin does not say.
static constexpr int kDefault3DLeft = 48;
// Used by Place3DWindow when the skin has no rect under View3DRecord().
static constexpr int kDefault3DTop = 96;

CVTRoom::CVTRoom(const CRoomContext& context)
    : m_context(context)
{
}

CVTRoom::~CVTRoom() = default;

bool CVTRoom::CreateRoom(QWidget* parent, QPoint offset)
{
    // A record that loads but leaves nothing composed is handled like a missing record.
    const int rc = Create(m_context.file, RoomName(), 0, parent, 0, offset);
    if (rc == kMissing || (rc == kOk && !m_composed)) {
        qWarning("Resource missing: %s (the room is shown as a plain frame)", RoomName());
        if (rc == kOk) {
            // The record exists but its picture does not: paint the plain
            // background into the window that was made.
            m_created = false;
            m_pInfo.reset();
        }
        // Both a missing record and a record without a picture end in the plain frame. Any other
        // status from Create fails the room. Controls are made afterwards on either path. Then the
        // selectors of the three rooms among the direct children are marked as page tabs, and the
        // current room's own tab comes from CRoomAccessible.
        if (!CreatePlainFrame(parent, offset))
            return false;
    } else if (rc != kOk) {
        return false;
    }
    if (!CreateControls())
        return false;
    // The other rooms' selectors read as page tabs, beside this room's own.
    for (CTButton* button : findChildren<CTButton*>(Qt::FindDirectChildrenOnly))
        if (button->ControlId() == kToHead || button->ControlId() == kToZiruruz || button->ControlId() == kToService)
            button->setProperty("accessibleRole", int(QAccessible::PageTab));
    return true;
}

QString CVTRoom::PlainTitle() const
{
    // "HeadRoom" -> "Head room"
    QString name = QString::fromLatin1(RoomName());
    // Only the four-letter suffix "Room" is replaced. A name without it is returned unchanged.
    if (name.endsWith(QLatin1String("Room")))
        name = name.left(name.size() - 4) + QStringLiteral(" room");
    return name;
}

// The plain frame's own controls along its top bar: the three room
// selectors, minimise and close, with the commands of the skin's buttons.
struct PlainControl {
    QRect rect;
    int command;
    const char* label;
    char room;  // the selector's room code, 0 for the window buttons
};

// The rects are in room coordinates, inside the 40-pixel top bar. mousePressEvent hit-tests these
// same rects, so what is drawn and what is clicked agree.
static const PlainControl kPlainControls[] = {
    { QRect(440, 6, 90, 28), CVTRoom::kToHead, "Head", 'h' },
    { QRect(534, 6, 90, 28), CVTRoom::kToZiruruz, "Ziruruz", 'l' },
    { QRect(628, 6, 90, 28), CVTRoom::kToService, "Service", 'p' },
    { QRect(734, 6, 28, 28), CVTRoom::kMinimize, "\u2013", 0 },
    { QRect(766, 6, 28, 28), CVTRoom::kClose, "\u00d7", 0 },
};

// The plain frame: a dark 800 x 600 background with the room's title and
// its top-bar controls, made in place of the skin's picture, so the room
// behaves as a skinned window and the program stays usable.
bool CVTRoom::CreatePlainFrame(QWidget* parent, QPoint offset)
{
    // A plain frame needs a parent; without one the room fails.
    if (!parent)
        return false;
    auto background = std::make_unique<CKXDib>(kRoomWidth, kRoomHeight, 32);
    // The width is checked to confirm the bitmap was made; otherwise the room fails.
    if (background->GetWidth() != kRoomWidth)
        return false;
    {
        QImage image = CDibPainter::Wrap(*background);
        QPainter painter(&image);
        // Rows lie bottom-up in memory: draw through a flip.
        painter.translate(0, kRoomHeight);
        painter.scale(1, -1);
        painter.fillRect(0, 0, kRoomWidth, kRoomHeight, QColor(0x1c, 0x22, 0x2b));
        painter.setPen(QColor(0x3a, 0x46, 0x55));
        painter.drawRect(0, 0, kRoomWidth - 1, kRoomHeight - 1);
        painter.fillRect(0, 0, kRoomWidth, 40, QColor(0x26, 0x2f, 0x3b));
        painter.setPen(QColor(0xe6, 0xe9, 0xee));
        QFont font = painter.font();
        font.setPixelSize(18);
        painter.setFont(font);
        painter.drawText(QRect(16, 0, kRoomWidth - 32, 40), Qt::AlignVCenter | Qt::AlignLeft, PlainTitle());
        font.setPixelSize(13);
        painter.setFont(font);
        for (const PlainControl& control : kPlainControls) {
            // The selector whose room code equals this room's Code() gets the highlight fill. The
            // window buttons carry 0 and match no lettered room.
            const bool current = control.room == Code();
            painter.setPen(QColor(0x4a, 0x58, 0x6a));
            painter.setBrush(current ? QColor(0x3d, 0x6f, 0xa3) : QColor(0x2e, 0x38, 0x46));
            painter.drawRoundedRect(control.rect, 4, 4);
            painter.setPen(QColor(0xe6, 0xe9, 0xee));
            painter.drawText(control.rect, Qt::AlignCenter, QString::fromUtf8(control.label));
        }
        painter.setPen(QColor(0x8a, 0x96, 0xa6));
        painter.drawText(QRect(16, kRoomHeight - 32, kRoomWidth - 32, 24), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("The skin of this room is missing from the resource file."));
    }
    // Sets the fourth byte of every 32-bit pixel to 0xFF over all 600 rows, whatever the painter
    // left there.
    for (int y = 0; y < kRoomHeight; ++y) {
        uint8_t* row = background->GetRow(y);
        for (int x = 0; x < kRoomWidth; ++x)
            row[4 * x + 3] = 0xFF;
    }
    // Sets by hand what a skin record would have given: the file, a window info with only title
    // and size, and the background. The composing code then runs as it does for a skinned room.
    m_pFile = m_context.file;
    m_pInfo = std::make_unique<CWndInfo>();
    m_pInfo->m_strTitle = RoomName();
    m_pInfo->m_nWidth = kRoomWidth;
    m_pInfo->m_nHeight = kRoomHeight;
    m_background = std::move(background);
    // Composing needs the background set just above; if it fails, the room fails.
    if (!MakeComposed(kRoomWidth, kRoomHeight))
        return false;
    setParent(parent);
    setWindowTitle(QString::fromLatin1(RoomName()));
    setGeometry(offset.x(), offset.y(), kRoomWidth, kRoomHeight);
    // m_created and m_plain are set only after every earlier step has succeeded.
    m_root = FindSkinRoot();
    m_created = true;
    m_plain = true;
    // Left hidden like a skinned room; the main window shows it.
    hide();
    return true;
}

void CVTRoom::showEvent(QShowEvent* event)
{
    CTBackWnd::showEvent(event);
    Redraw();
}

void CVTRoom::mousePressEvent(QMouseEvent* event)
{
    // Only a plain frame hit-tests its drawn controls. Skinned rooms, other buttons and clicks
    // outside the controls go to the base class.
    if (m_plain && event->button() == Qt::LeftButton) {
        for (const PlainControl& control : kPlainControls) {
            // A hit sends the skinned button's command as a click and stops the event here.
            if (control.rect.contains(event->position().toPoint())) {
                OnTCommand(control.command, kClicked, this);
                return;
            }
        }
    }
    CTBackWnd::mousePressEvent(event);
}

void CVTRoom::Place3DWindow(C3DWindow& view)
{
    QRect place;
    // The record's rect sets only the top-left corner. The size is always the 3D window's fixed
    // size.
    if (m_pFile && GetSkinRect(m_pFile, View3DRecord(), place))
        view.move(place.topLeft());
    else
        view.move(kDefault3DLeft, kDefault3DTop);
    view.resize(C3DWindow::kWidth, C3DWindow::kHeight);
    // The view gets the room's background as its skin bitmap, and the bitmap stays owned by the
    // room.
    view.SetSkinBitmap(m_background.get());
    CAccessibleName::Set(&view, m_pFile, "ACC_3D_VIEW");
    // UniqueConnection stops a second placement from connecting twice. The 3D window is shared, so
    // rooms that held it earlier can still be connected, which is why the slots check the parent.
    connect(&view, &C3DWindow::CameraMovedByHand, this, &CVTRoom::ViewCameraMoved, Qt::UniqueConnection);
    connect(&view, &C3DWindow::ResetAskedByHand, this, &CVTRoom::ViewResetAsked, Qt::UniqueConnection);
}

void CVTRoom::ViewCameraMoved()
{
    // Only the room that is the shared view's parent right now reacts to its signal.
    if (m_context.view3D && m_context.view3D->parentWidget() == this)
        OnViewCameraMoved();
}

void CVTRoom::ViewResetAsked()
{
    if (m_context.view3D && m_context.view3D->parentWidget() == this)
        OnViewResetAsked();
}

void CVTRoom::SetTabOrder(const std::vector<QWidget*>& controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        // Null entries are skipped, and each control is linked to the next non-null one; {a, null,
        // b} gives a then b.
        if (!control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

bool CVTRoom::MayDropChanges()
{
    // A new CProjectFiles is made for each question. kReplace is used because another project is
    // about to take this one's place.
    return CProjectFiles(m_context, this, LoadingDisplay()).MayDropChanges(CProjectFiles::Leaving::kReplace);
}

int CVTRoom::OnTQueryClose(bool* mayClose)
{
    if (mayClose) {
        // The room ends what it is doing before the question and any save it leads to.
        PrepareForProjectCommand();
        *mayClose = CProjectFiles(m_context, this, LoadingDisplay()).MayDropChanges(CProjectFiles::Leaving::kQuit);
    }
    // kDone is returned in every case. The answer goes through *mayClose, and a null pointer means
    // nothing is asked.
    return kDone;
}

bool CVTRoom::OpenProject(const QString& path)
{
    if (!m_context.project)
        return false;
    if (m_context.project->Load(path.toStdString())) {
        // The mesh keeps the change flag it had when it was written; a
        // project just read has no unsaved changes.
        if (C3DObject* object = m_context.project->GetObject())
            object->SetModified(false);
        ShowProject();
        return true;
    }
    // On failure, the project's status chooses the message. The view is left as it was.
    CProjectFiles::ShowOpenError(this, m_context.project->GetStatus(), path);
    return false;
}

void CVTRoom::ShowProject()
{
    C3DWindow* view = m_context.view3D;
    CFaceProject* project = m_context.project;
    if (!view || !project)
        return;
    // The view is stopped before its object, texture and keyframes are swapped.
    view->Stop();
    view->SetObject(project->GetObject());
    // A null or empty texture leaves the view's present texture in place.
    if (CKXDib* texture = project->GetTexture(); texture && !texture->IsEmpty())
        view->SetTexture(*texture);
    view->SetEffectArray(&project->GetEffectArray());
    view->update();
    // The texture painted from the photos is started last, once the view holds the new object.
    PaintViewTexture();
}

void CVTRoom::PaintViewTexture()
{
    // Illumination is adjusted unless settings exist and set it to 0. With no settings it is on.
    if (m_context.viewTexture && m_context.project)
        m_context.viewTexture->Start(*m_context.project,
            !m_context.settings || m_context.settings->current.adjustIllumination != 0);
}

void CVTRoom::ShowHelp()
{
    if (m_context.host)
        m_context.host->ShowHelpOverlay();
}

void CVTRoom::ShowAbout()
{
    CTAbout about(this, m_context.file, "AboutDlg");
    about.exec();
}

void CVTRoom::RequestSwitch(const std::string& roomName)
{
    // Without a host, the request is dropped.
    if (m_context.host)
        m_context.host->RequestRoom(roomName);
}

void CVTRoom::OnTCommand(int id, int /*code*/, QWidget* /*control*/)
{
    // Ids other than the five frame commands, the project commands among them, are ignored here.
    switch (id) {
    case kToZiruruz: RequestSwitch("ZiruruzRoom"); break;
    case kToHead: RequestSwitch("HeadRoom"); break;
    case kToService: RequestSwitch("ServiceRoom"); break;
    case kMinimize:
        if (m_context.host)
            m_context.host->Minimize();
        break;
    case kClose:
        if (m_context.host)
            m_context.host->CloseWindow();
        break;
    default: break;
    }
}
