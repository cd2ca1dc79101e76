// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CVTMainWnd.h"

#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QWindow>
#include <QtDebug>

#include "app/settings/CAppSettings.h"
#include "app/room/CProjectFiles.h"
#include "app/room/CStatusLine.h"
#include "app/settings/CRecentFiles.h"
#include "app/shell/CInstallPaths.h"
#include "app/shell/CRoomTable.h"
#include "app/room/CVTRoom.h"
#include "render/qt/CViewTexture.h"
#include "container/CXRFile.h"
#include "media/qt/CDSVideoPlayer.h"
#include "media/qt/CKXWavePlayer.h"
#include "project/CFaceProject.h"
#include "render/CDisplayDevice.h"
#include "render/qt/C3DWindow.h"
#include "skin/CAccessibleName.h"
#include "skin/CTButton.h"
#include "skin/CTHelpDialog.h"
#include "skin/CTSwitchRoomEvent.h"
#include "skin/CUiPrompts.h"

// The 3D window's control id in the rooms.
static constexpr int k3DWindowId = 1008;
// A transition clip plays at most its length and this, and never longer
// than the limit.
static constexpr int kClipGraceMs = 1000;
static constexpr int kClipLimitMs = 15000;

CVTMainWnd::CVTMainWnd(std::unique_ptr<CXRFile> file, CFaceProject* project, CAppSettings* settings)
    : m_file(std::move(file))
{
    setWindowTitle(QStringLiteral("Vultora"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    // Keys reach the window through its controls; Tab passes it by, so the
    // focus always rests on a control that shows its ring.
    setFocusPolicy(Qt::ClickFocus);
    m_context.host = this;
    m_context.file = m_file.get();
    m_context.project = project;
    m_context.settings = settings;
    m_viewTexture = std::make_unique<CViewTexture>();
    m_context.viewTexture = m_viewTexture.get();
    m_clipDir = CInstallPaths::ResourceDir(QCoreApplication::applicationFilePath());
    m_status = std::make_unique<CStatusLine>(this, m_file.get());
    CAccessibleName::Set(m_status.get(), m_file.get(), "ACC_STATUS");
    AddProjectKeys();
    CenterOnScreen();
}

void CVTMainWnd::AddProjectKeys()
{
    const struct {
        QKeySequence keys;
        ProjectCommand command;
    } keys[] = {
        { QKeySequence(Qt::CTRL | Qt::Key_S), ProjectCommand::kSave },
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), ProjectCommand::kSaveAs },
        { QKeySequence(Qt::CTRL | Qt::Key_O), ProjectCommand::kOpen },
        { QKeySequence(Qt::CTRL | Qt::Key_N), ProjectCommand::kNew },
        { QKeySequence(Qt::CTRL | Qt::Key_Q), ProjectCommand::kQuit },
    };
    for (const auto& key : keys) {
        // Actions of the window: they work whichever control has the focus,
        // and not while a dialog of the program is open.
        auto* action = new QAction(this);
        action->setShortcut(key.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const ProjectCommand command = key.command;
        connect(action, &QAction::triggered, this, [this, command] { RunProjectCommand(command); });
        addAction(action);
    }
    // Alt+1, Alt+2, Alt+3: the Head, Ziruruz and Service rooms, as their
    // selectors go there (the room leaving writes what it must first).
    const struct {
        Qt::Key key;
        char code;
        int selector;
    } rooms[] = { { Qt::Key_1, 'h', CVTRoom::kToHead }, { Qt::Key_2, 'l', CVTRoom::kToZiruruz },
                  { Qt::Key_3, 'p', CVTRoom::kToService } };
    for (const auto& room : rooms) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(Qt::ALT | room.key));
        action->setShortcutContext(Qt::WindowShortcut);
        const char code = room.code;
        const int selector = room.selector;
        connect(action, &QAction::triggered, this, [this, code, selector] {
            if (!m_room || m_switching || m_code == code)
                return;
            m_room->PrepareForProjectCommand();
            m_room->OnTCommand(selector, CTMessageTarget::kClicked, nullptr);
        });
        addAction(action);
    }
}

void CVTMainWnd::RunProjectCommand(ProjectCommand command)
{
    if (!m_room || m_switching)
        return;
    m_room->PrepareForProjectCommand();
    switch (command) {
    case ProjectCommand::kSave:
        CProjectFiles(m_room->Context(), m_room.get(), m_room->LoadingDisplay()).Save();
        break;
    case ProjectCommand::kSaveAs:
        CProjectFiles(m_room->Context(), m_room.get(), m_room->LoadingDisplay()).SaveAs();
        break;
    case ProjectCommand::kOpen:
    case ProjectCommand::kNew:
        // Projects are opened and begun in the Head room, where the photos are.
        if (m_code != 'h' && !SwitchRoom(kStartRoom))
            return;
        m_room->OnTCommand(command == ProjectCommand::kOpen ? CVTRoom::kOpenProjectCommand : CVTRoom::kNewProjectCommand,
                           CTMessageTarget::kClicked, nullptr);
        break;
    case ProjectCommand::kQuit: close(); break;
    }
}

CVTMainWnd::~CVTMainWnd()
{
    // The 3D window is kept out of the room's children, the room goes
    // before the container it reads from.
    if (m_view3D)
        m_view3D->setParent(this);
    if (m_room)
        m_room->OnRoomClose();
    SetContent(nullptr);
    m_room.reset();
    m_viewTexture.reset();
    m_view3D.reset();
    if (m_file)
        m_file->Close();
}

QString CVTMainWnd::PathOfCommandLine(const QString& commandLine)
{
    QString text = commandLine.trimmed();
    if (text.size() <= 2)
        return {};
    if (text.startsWith(QLatin1Char('"'))) {
        text.remove(0, 1);
        if (text.endsWith(QLatin1Char('"')))
            text.chop(1);
    }
    return text;
}

bool CVTMainWnd::Ensure3DWindow()
{
    if (!m_view3D) {
        m_view3D = std::make_unique<C3DWindow>(this);
        m_view3D->hide();
        m_view3D->setProperty("controlId", k3DWindowId);
        m_viewTexture->SetView(m_view3D.get());
        // The one project's strip, for the whole run: a head built in this
        // session plays as well as one opened from a file.
        if (m_context.project)
            m_view3D->SetEffectArray(&m_context.project->GetEffectArray());
    }
    if (m_view3D->IsRendererReady())
        return true;
    if (!m_display) {
        m_display = std::make_unique<CDisplayDevice>();
        if (m_context.settings)
            m_display->Settings() = m_context.settings->d3d.renderer;
    }
    return m_view3D->CreateRenderer(m_display.get());
}

QString CVTMainWnd::TransitionClipPath(char from, char to) const
{
    if (!m_context.settings || !m_context.settings->gui.playVideo)
        return {};
    const std::string name = CRoomTable::ClipFileName(CRoomTable::TransitionName(from, to),
                                                      m_context.settings->gui.videoQuality);
    return m_clipDir + QLatin1Char('/') + QString::fromStdString(name);
}

bool CVTMainWnd::SwitchRoom(const std::string& name)
{
    // A transition clip runs an event loop; a switch asked for meanwhile
    // is not started inside the one under way but waits for its end, and
    // of several asked for, the last one wins.
    if (m_switching) {
        m_pendingRoom = name;
        return false;
    }
    m_switching = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Done {
        CVTMainWnd* window;
        ~Done()
        {
            QApplication::restoreOverrideCursor();
            window->m_switching = false;
            // A click on another room during the clip: that room next, once
            // this switch has unwound.
            if (!window->m_pendingRoom.empty())
                QMetaObject::invokeMethod(window, &CVTMainWnd::SwitchToPendingRoom, Qt::QueuedConnection);
        }
    } done { this };

    if (!Ensure3DWindow()) {
        CPromptMessage message;
        message.textKey = QStringLiteral("IDS_INIT_DX_FAILED");
        CUiPrompts::Current().Message(this, message);
        m_failed = true;
        QCoreApplication::exit(1);
        return false;
    }
    const CRoomKind* kind = CRoomTable::Find(name);
    if (!kind)
        return false;

    // The new room first: if it cannot be made the old one stays.
    CRoomContext context = m_context;
    context.view3D = kind->shows3D ? m_view3D.get() : nullptr;
    std::unique_ptr<CVTRoom> room = m_roomMaker ? m_roomMaker(*kind, context) : kind->make(context);
    const QPoint corner = m_room ? m_room->pos() : QPoint(0, 0);
    if (!room->CreateRoom(this, corner)) {
        qWarning("The room %s could not be made", kind->name);
        if (m_room)
            CUiPrompts::Error(this, QStringLiteral("IDS_START_ROOM_FAILED"), QString::fromLatin1(kind->name));
        return false;
    }

    QString clip;
    if (m_room) {
        clip = TransitionClipPath(m_code, kind->code);
        m_view3D->Stop();
        m_view3D->hide();
        m_view3D->setParent(this);
        m_room->OnRoomClose();
        SetContent(nullptr);
        m_room.reset();
    }
    m_room = std::move(room);
    SetContent(m_room.get());
    m_view3D->setParent(m_room.get());
    m_room->Place3DWindow(*m_view3D);

    if (m_transitionsAvailable && !clip.isEmpty() && m_transitionCheck)
        m_transitionsAvailable = std::exchange(m_transitionCheck, nullptr)();
    if (m_transitionsAvailable && !clip.isEmpty())
        PlayTransition(clip);

    m_view3D->setVisible(kind->shows3D);
    m_room->show();
    m_room->Redraw();
    m_status->raise();
    m_code = kind->code;
    update();
    emit RoomSwitched(QString::fromLatin1(kind->name));
    return true;
}

void CVTMainWnd::SwitchToPendingRoom()
{
    if (m_switching || m_pendingRoom.empty())
        return;
    const std::string name = std::exchange(m_pendingRoom, {});
    const CRoomKind* kind = CRoomTable::Find(name);
    if (kind && kind->code != m_code)
        SwitchRoom(name);
}

bool CVTMainWnd::PlayTransition(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    if (m_context.settings && m_context.settings->gui.playSound)
        CKXWavePlayer::Instance().StopAll();
    if (m_clipHook)
        return m_clipHook(path);
    // The clip covers the room; it ends by itself, by a key or click, or
    // at the latest a little after its own length.
    CDSVideoPlayer player;
    const QRect area = m_room ? m_room->geometry() : rect();
    player.Create(CDSVideoPlayer::kChild, area.x(), area.y(), area.width(), area.height(), this);
    if (!player.OpenAndCue(path))
        return false;
    player.SetSoundOn(m_context.settings && m_context.settings->gui.playSound);
    player.show();
    player.raise();
    const int64_t duration = player.Duration();
    const int limit = duration > 0 ? int(std::min<int64_t>(duration + kClipGraceMs, kClipLimitMs)) : kClipLimitMs;
    const bool completed = player.PlayToEnd(limit);
    player.hide();
    // A click that cut the clip short was meant for the room beneath it: a
    // room selector there asks for its room, which waits for this switch.
    if (const std::optional<QPoint> click = player.EndingClick(); click && m_room) {
        if (auto* button = qobject_cast<CTButton*>(m_room->childAt(m_room->mapFromGlobal(*click))))
            button->ClickSelf();
    }
    return completed;
}

bool CVTMainWnd::OpenDocument(const QString& commandLine)
{
    const QString path = PathOfCommandLine(commandLine);
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isFile()) {
        CUiPrompts::Error(this, QStringLiteral("ERROR_FILE_NOTFOUND"), path);
        return false;
    }
    if (m_code != 'h' && !SwitchRoom(kStartRoom))
        return false;
    if (!m_room || !m_room->MayDropChanges())
        return false;
    if (!m_room->OpenProject(path))
        return false;
    if (m_recent)
        m_recent->Add(QFileInfo(path).absoluteFilePath());
    emit DocumentOpened(path);
    return true;
}

void CVTMainWnd::RequestRoom(const std::string& roomName)
{
    QCoreApplication::postEvent(this, new CTSwitchRoomEvent(roomName));
}

void CVTMainWnd::Minimize()
{
    showMinimized();
}

void CVTMainWnd::ShowHelpOverlay()
{
    if (!m_room || !m_room->isVisible())
        return;
    CTHelpDialog help(m_room.get(), m_file.get(), "HelpDialog");
    help.exec();
}

void CVTMainWnd::RecomposeRoom()
{
    if (m_room) {
        m_room->Redraw();
        update();
    }
}

bool CVTMainWnd::CenterOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2);
    return area.width() >= kWidth && area.height() >= kHeight;
}

void CVTMainWnd::OnScreenChanged()
{
    // A new resolution moves the window to the middle; only a screen too
    // small for it is worth a word.
    if (!CenterOnScreen())
        CUiPrompts::Error(this, QStringLiteral("ScreenResMessage"));
}

bool CVTMainWnd::event(QEvent* event)
{
    if (event->type() == CTSwitchRoomEvent::kType) {
        SwitchRoom(static_cast<CTSwitchRoomEvent*>(event)->Room());
        return true;
    }
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) {
        if (QWindow* window = windowHandle()) {
            connect(window, &QWindow::screenChanged, this, &CVTMainWnd::OnScreenChanged, Qt::UniqueConnection);
            if (QScreen* screen = window->screen())
                connect(screen, &QScreen::geometryChanged, this, &CVTMainWnd::OnScreenChanged,
                        Qt::UniqueConnection);
        }
    }
    return CTRootWnd::event(event);
}

void CVTMainWnd::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    if (m_room)
        CTMessageTarget::SendQueryClose(m_room.get(), &mayClose);
    if (!mayClose) {
        event->ignore();
        return;
    }
    if (m_view3D)
        m_view3D->Stop();
    event->accept();
}

void CVTMainWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (m_room)
            m_room->ShowHelp();
        return;
    }
    if (event->key() == Qt::Key_U && (event->modifiers() & Qt::ControlModifier)) {
        RecomposeRoom();
        return;
    }
    // Shift+Tab on the first control: Qt finds nothing before it; go round
    // to the last control, as Tab on the last goes to the first.
    const bool backTab = event->key() == Qt::Key_Backtab
        || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    if (backTab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget* last = nullptr;
        QWidget* from = focusWidget() ? focusWidget() : this;
        for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled() && isAncestorOf(w))
                last = w;
        if (last) {
            last->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
    CTRootWnd::keyPressEvent(event);
}

void CVTMainWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
        if (isMinimized() && !wasMinimized) {
            // The playback clock rests while nobody sees it.
            m_resumePlayback = m_view3D && m_view3D->IsPlaying();
            if (m_view3D)
                m_view3D->Stop();
        } else if (!isMinimized() && wasMinimized) {
            if (m_context.settings && m_context.settings->gui.playSound)
                CKXWavePlayer::Instance().Play("WAV_MAXIMIZE", false, m_file.get());
            if (m_resumePlayback && m_view3D)
                m_view3D->Play(m_view3D->Steps());
            m_resumePlayback = false;
        }
    }
    CTRootWnd::changeEvent(event);
}
