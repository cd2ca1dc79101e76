/*
 * Base of every room: builds the room's window from the skin container, or a plain titled frame
 * when the skin record or its picture is missing, then has the subclass make its controls. It
 * places the 3D window, shows the context's project in it, and asks before unsaved changes are
 * lost. It also turns room commands into posted room switches or into minimising or closing the
 * main window. Every room reaches the project, 3D view and main window through the context given
 * at construction, and the code checks each of these for null before use.
 */
#include "app/CVTRoom.h"

#include <QCoreApplication>
#include <QPainter>
#include <QtDebug>

#include "app/CVTMainWnd.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "render/qt/C3DWindow.h"
#include "skin/CTSwitchRoomEvent.h"
#include "skin/CUiPrompts.h"
#include "skin/SkinResources.h"

// Size of a room; the plain frame uses it.
static constexpr int kRoomWidth = 800;
static constexpr int kRoomHeight = 600;
// Where the 3D window sits when the skin does not say.
static constexpr int kDefault3DLeft = 48;
static constexpr int kDefault3DTop = 96;

CVTRoom::CVTRoom(const CRoomContext& context)
    : m_context(context)
{
}

CVTRoom::~CVTRoom() = default;

bool CVTRoom::CreateRoom(QWidget* parent, QPoint offset)
{
    // kMissing means the skin has no record for the room, and kOk without a composed picture means
    // the record lacks its picture; both fall back to the plain frame, while any other code fails.
    const int rc = Create(m_context.file, RoomName(), 0, parent, 0, offset);
    if (rc == kMissing || (rc == kOk && !m_composed)) {
        qWarning("Resource missing: %s (the room is shown as a plain frame)", RoomName());
        if (rc == kOk) {
            // The record exists but its picture does not: paint the plain
            // background into the window that was made.
            m_created = false;
            m_pInfo.reset();
        }
        if (!CreatePlainFrame(parent, offset))
            return false;
    } else if (rc != kOk) {
        return false;
    }
    // Controls are made for skinned and plain rooms alike.
    return CreateControls();
}

QString CVTRoom::PlainTitle() const
{
    return QString::fromLatin1(RoomName());
}

// The plain frame: a dark 800 x 600 background with the room's title, made
// in place of the skin's picture, so the room behaves as a skinned window.
bool CVTRoom::CreatePlainFrame(QWidget* parent, QPoint offset)
{
    // Without a parent there is no frame; a background that does not come out at the asked width
    // is treated as failure.
    if (!parent)
        return false;
    auto background = std::make_unique<CKXDib>(kRoomWidth, kRoomHeight, 32);
    if (background->GetWidth() != kRoomWidth)
        return false;
    {
        // The painter sits in its own scope so it is finished before the loop below writes the
        // pixels directly.
        QImage image = CDibPainter::Wrap(*background);
        QPainter painter(&image);
        // Rows lie bottom-up in memory: draw through a flip.
        painter.translate(0, kRoomHeight);
        painter.scale(1, -1);
        painter.fillRect(0, 0, kRoomWidth, kRoomHeight, QColor(0x1c, 0x22, 0x2b));
        painter.setPen(QColor(0x3a, 0x46, 0x55));
        painter.drawRect(0, 0, kRoomWidth - 1, kRoomHeight - 1);
        // The top 40 pixels, as seen through the flip, form the title bar that the title is drawn
        // into.
        painter.fillRect(0, 0, kRoomWidth, 40, QColor(0x26, 0x2f, 0x3b));
        painter.setPen(QColor(0xe6, 0xe9, 0xee));
        QFont font = painter.font();
        font.setPixelSize(18);
        painter.setFont(font);
        painter.drawText(QRect(16, 0, kRoomWidth - 32, 40), Qt::AlignVCenter | Qt::AlignLeft, PlainTitle());
    }
    // Sets byte 3 of every 4-byte pixel to 0xFF across all 800 x 600 pixels.
    for (int y = 0; y < kRoomHeight; ++y) {
        uint8_t* row = background->GetRow(y);
        for (int x = 0; x < kRoomWidth; ++x)
            row[4 * x + 3] = 0xFF;
    }
    // Sets what a skinned Create would have set (container, window info and background) before
    // composing the image.
    m_pFile = m_context.file;
    m_pInfo = std::make_unique<CWndInfo>();
    m_pInfo->m_strTitle = RoomName();
    m_pInfo->m_nWidth = kRoomWidth;
    m_pInfo->m_nHeight = kRoomHeight;
    m_background = std::move(background);
    if (!MakeComposed(kRoomWidth, kRoomHeight))
        return false;
    setParent(parent);
    setWindowTitle(QString::fromLatin1(RoomName()));
    setGeometry(offset.x(), offset.y(), kRoomWidth, kRoomHeight);
    m_root = FindSkinRoot();
    m_created = true;
    m_plain = true;
    // m_plain records that this room runs on the plain frame; the window is left hidden.
    hide();
    return true;
}

void CVTRoom::Place3DWindow(C3DWindow& view)
{
    QRect place;
    // The skin's HR3DWnd rect gives the position when present; the size is always the 3D window's
    // fixed size.
    if (m_pFile && GetSkinRect(m_pFile, "HR3DWnd", place))
        view.move(place.topLeft());
    else
        view.move(kDefault3DLeft, kDefault3DTop);
    view.resize(C3DWindow::kWidth, C3DWindow::kHeight);
    // The room's background is handed to the view as its skin bitmap.
    view.SetSkinBitmap(m_background.get());
}

static bool AskYes(QWidget* parent, const char* dialog)
{
    CPromptMessage message;
    message.dialog = QString::fromLatin1(dialog);
    message.style = DLG_YES | DLG_NO;
    message.titleKey = QStringLiteral("IDS_WARNING");
    message.textKey = QString::fromLatin1(dialog);
    // The dialog name also serves as the text key; the result is true only for a Yes answer.
    return CUiPrompts::Current().Message(parent, message).result == IDYES_RESULT;
}

bool CVTRoom::MayDropChanges()
{
    // With no project or no changes there is nothing to lose, so no prompt appears.
    if (!m_context.project || !m_context.project->IsModified())
        return true;
    return AskYes(this, "LoseChangesDlg");
}

int CVTRoom::OnTQueryClose(bool* mayClose)
{
    // mayClose is written only when the project has changes, so otherwise the caller's value
    // stands; the result is always kDone.
    if (mayClose && m_context.project && m_context.project->IsModified())
        *mayClose = AskYes(this, "QuitDlg");
    return kDone;
}

bool CVTRoom::OpenProject(const QString& path)
{
    if (!m_context.project)
        return false;
    if (m_context.project->Load(path.toStdString())) {
        ShowProject();
        return true;
    }
    // A status with no name falls back to ERROR_FILE_READ as the message key.
    const char* name = ErrorCodeName(m_context.project->GetStatus());
    CUiPrompts::Error(this, QString::fromLatin1(name ? name : "ERROR_FILE_READ"), path);
    return false;
}

void CVTRoom::ShowProject()
{
    C3DWindow* view = m_context.view3D;
    CFaceProject* project = m_context.project;
    if (!view || !project)
        return;
    // Stops the view before swapping in the project's head, texture and effect array. A missing or
    // empty texture leaves the view's texture as it was.
    view->Stop();
    view->SetObject(project->GetObject());
    if (CKXDib* texture = project->GetTexture(); texture && !texture->IsEmpty())
        view->SetTexture(*texture);
    view->SetEffectArray(&project->GetEffectArray());
    view->update();
}

void CVTRoom::ShowHelp()
{
    if (m_context.mainWnd)
        m_context.mainWnd->ShowHelpOverlay();
}

void CVTRoom::RequestSwitch(const std::string& roomName)
{
    // The switch is posted rather than done here, so the main window handles it from its event
    // queue after this call returns.
    if (m_context.mainWnd)
        QCoreApplication::postEvent(m_context.mainWnd, new CTSwitchRoomEvent(roomName));
}

void CVTRoom::OnTCommand(int id, int /*code*/, QWidget* /*control*/)
{
    // Unknown ids are ignored, and every action needs the main window.
    switch (id) {
    case kToZiruruz: RequestSwitch("ZiruruzRoom"); break;
    case kToHead: RequestSwitch("HeadRoom"); break;
    case kToService: RequestSwitch("ServiceRoom"); break;
    case kMinimize:
        if (m_context.mainWnd)
            m_context.mainWnd->Minimize();
        break;
    case kClose:
        if (m_context.mainWnd)
            m_context.mainWnd->close();
        break;
    default: break;
    }
}
