// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: rooms switch by posted event, a failed switch keeps the
// old room, the 3D window follows the room, closing asks through the
// prompts, a command line opens a project.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QKeySequence>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "app/settings/CAppSettings.h"
#include "app/head/CHeadRoom.h"
#include "app/settings/CRecentFiles.h"
#include "app/shell/CRoomTable.h"
#include "app/room/CStatusLine.h"
#include "app/shell/CVTMainWnd.h"
#include "app/room/CVTRoom.h"
#include "container/CXRFile.h"
#include "project/CFaceProject.h"
#include "model/C3DObject.h"
#include "render/qt/C3DWindow.h"
#include "skin/CScriptedPrompts.h"
#include "skin/CTSwitchRoomEvent.h"
#include "tests/app/AppTestUtil.h"

namespace {

// A room that cannot make its controls.
class BrokenRoom : public CVTRoom {
public:
    using CVTRoom::CVTRoom;
    // Has the Ziruruz room's name and code, so a switch to that room builds this room instead.
    const char* RoomName() const override { return "ZiruruzRoom"; }
    char Code() const override { return 'l'; }
    bool Shows3DWindow() const override { return true; }

protected:
    // A failed control build makes the switch fail; the window must then keep the room it had.
    bool CreateControls() override { return false; }
};

class MainWndTest : public testing::Test {
protected:
    void SetUp() override
    {
        // m_prompts points into the prompts that Install now owns; it dies when TearDown puts the
        // previous prompts back.
        m_prompts = new CScriptedPrompts;
        m_previous = CUiPrompts::Install(std::unique_ptr<CUiPrompts>(m_prompts));
        // Clips are off unless a test turns them on.
        m_settings.gui.playVideo = 0;
        m_project.New(0);
    }
    void TearDown() override
    {
        // The window is destroyed before its prompts are replaced, so it never uses prompts that
        // have been freed.
        m_wnd.reset();
        CUiPrompts::Install(std::move(m_previous));
    }
    // Passing false to MakeContainer gives a container whose rooms have no records;
    // MissingRecordsGiveAPlainFrame depends on that.
    void Make(bool rooms)
    {
        auto file = apptest::MakeContainer(rooms);
        ASSERT_TRUE(file);
        m_wnd = std::make_unique<CVTMainWnd>(std::move(file), &m_project, &m_settings);
        m_wnd->SetRecentFiles(&m_recent);
    }
    // Clips lie in the scratch folder; the ones played are noted in played.
    void RecordClips(QStringList& played)
    {
        // Notes each clip path instead of playing it; played is held by reference and must outlive
        // the window's use of the hook.
        m_wnd->SetClipHook([&played](const QString& path) {
            played << path;
            return true;
        });
        m_wnd->SetClipDirectory(QString::fromStdString(apptest::ScratchDir()));
    }
    // Posts the switch the way a room selector does, then delivers the posted events at once, so
    // the switch is done before the next line.
    void Post(const char* room)
    {
        QCoreApplication::postEvent(m_wnd.get(), new CTSwitchRoomEvent(room));
        QCoreApplication::sendPostedEvents(m_wnd.get());
    }

    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CUiPrompts> m_previous;
    CFaceProject m_project;
    CAppSettings m_settings;
    CRecentFiles m_recent;
    std::unique_ptr<CVTMainWnd> m_wnd;
};

} // namespace

TEST_F(MainWndTest, PostedSwitchMovesThe3DWindowWithTheRoom)
{
    Make(true);
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    m_wnd->show();
    struct Step {
        const char* room;
        char code;
        bool view;
        bool plain;
    } steps[] = {
        { "ZiruruzRoom", 'l', true, false },
        { "ServiceRoom", 'p', false, true },  // no record in this container: plain frame
        { "HeadRoom", 'h', true, false },
    };
    // Each step checks one room: its code, its name, whether it is a plain frame, its 800x600
    // size, that it is the window's content, and that the 3D window has moved into it.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.room);
        Post(s.room);
        CVTRoom* room = m_wnd->Room();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(m_wnd->RoomCode(), s.code);
        EXPECT_EQ(QString::fromLatin1(room->RoomName()), QString::fromLatin1(s.room));
        EXPECT_EQ(room->IsPlainFrame(), s.plain);
        EXPECT_EQ(room->size(), QSize(800, 600));
        EXPECT_EQ(m_wnd->Content(), room);
        ASSERT_NE(m_wnd->View3D(), nullptr);
        EXPECT_EQ(m_wnd->View3D()->parentWidget(), room);
        EXPECT_EQ(m_wnd->View3D()->isVisible(), s.view);
        // Exactly one room is a child of the window, so the old room is gone after each switch.
        EXPECT_EQ(m_wnd->findChildren<CVTRoom*>().size(), 1);
    }
    // The skin's record places the 3D window.
    EXPECT_EQ(m_wnd->View3D()->geometry(), QRect(20, 30, C3DWindow::kWidth, C3DWindow::kHeight));
    // An unknown room changes nothing.
    CVTRoom* before = m_wnd->Room();
    EXPECT_FALSE(m_wnd->SwitchRoom("Kitchen"));
    EXPECT_EQ(m_wnd->Room(), before);
}

TEST_F(MainWndTest, AFailedSwitchKeepsTheOldRoom)
{
    Make(true);
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    CVTRoom* head = m_wnd->Room();
    // From now on, every switch builds a BrokenRoom.
    m_wnd->SetRoomMaker([](const CRoomKind&, const CRoomContext& context) -> std::unique_ptr<CVTRoom> {
        return std::make_unique<BrokenRoom>(context);
    });
    EXPECT_FALSE(m_wnd->SwitchRoom("ZiruruzRoom"));
    EXPECT_EQ(m_wnd->Room(), head);
    EXPECT_EQ(m_wnd->RoomCode(), 'h');
    EXPECT_EQ(m_wnd->View3D()->parentWidget(), head);
    EXPECT_EQ(m_wnd->findChildren<CVTRoom*>().size(), 1);
    // The failure is shown once, as IDS_START_ROOM_FAILED.
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.textKey, QStringLiteral("IDS_START_ROOM_FAILED"));
}

TEST_F(MainWndTest, MissingRecordsGiveAPlainFrame)
{
    Make(false);
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    ASSERT_TRUE(m_wnd->Room()->IsPlainFrame());
    m_wnd->show();
    const QImage shot = m_wnd->grab().toImage();
    // Painted from the frame's picture: not black, not empty.
    EXPECT_NE(shot.pixelColor(400, 300), QColor(Qt::black));
}

TEST_F(MainWndTest, ClosingAsksOnlyForAModifiedProject)
{
    Make(true);
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    m_wnd->show();
    // An unmodified project closes without any message.
    EXPECT_TRUE(m_wnd->close());
    EXPECT_TRUE(m_prompts->Messages().empty());

    // Save, Don't save or Cancel: Cancel (or Escape) keeps the program.
    m_wnd->show();
    m_project.SetModified(1);
    // Answers are queued before close runs; each prompt takes the next queued answer.
    m_prompts->AnswerMessage(IDCANCEL_RESULT);
    EXPECT_FALSE(m_wnd->close());
    EXPECT_TRUE(m_wnd->isVisible());
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.dialog, QStringLiteral("QuitDlg"));
    EXPECT_EQ(m_prompts->Messages()[0].message.style, DLG_SAVE_CHANGES);

    // Save on an untitled project asks for a name; cancelling that keeps
    // the program open with the project.
    m_prompts->AnswerMessage(IDSAVE_RESULT);
    // An empty file name stands for a cancelled Save As dialog.
    m_prompts->AnswerFile(QString());
    EXPECT_FALSE(m_wnd->close());
    EXPECT_TRUE(m_project.IsModified());

    // Save with a name: written, then the program closes.
    const QString path = QString::fromStdString(apptest::Scratch("closing.vtp"));
    QFile::remove(path);
    m_prompts->AnswerMessage(IDSAVE_RESULT);
    m_prompts->AnswerFile(path);
    EXPECT_TRUE(m_wnd->close());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(m_project.IsModified());
    // The status line names the file that was just saved.
    EXPECT_TRUE(m_wnd->Status()->Text().contains(QStringLiteral("closing.vtp")));

    // Don't save closes at once.
    m_wnd->show();
    m_project.SetModified(1);
    m_prompts->AnswerMessage(IDDONTSAVE_RESULT);
    EXPECT_TRUE(m_wnd->close());
    // Every prompt shown during the test found a queued answer.
    EXPECT_EQ(m_prompts->Unexpected(), 0);
}

TEST_F(MainWndTest, CommandLineOpensTheProjectInTheHeadRoom)
{
    Make(true);
    ASSERT_TRUE(m_wnd->SwitchRoom("ServiceRoom"));
    CFaceProject saved;
    saved.New(0);
    // The mesh's change flag is stored with the file, to show that opening a project clears it
    // anyway.
    saved.GetObject()->SetModified(true);  // stored with the mesh's change flag set
    const std::string path = apptest::Scratch("my head.vtp");
    ASSERT_TRUE(saved.Save(path));

    // The path is given in quotes, as a command line may pass it; OpenDocument must strip them.
    EXPECT_TRUE(m_wnd->OpenDocument(QString::fromStdString("\"" + path + "\"")));
    EXPECT_EQ(m_wnd->RoomCode(), 'h');
    EXPECT_EQ(m_project.GetPathName(), path);
    EXPECT_FALSE(m_project.IsModified());  // a project just read has nothing to save
    ASSERT_FALSE(m_recent.Files().isEmpty());
    EXPECT_EQ(m_recent.Files().front(), QString::fromStdString(path));

    // A file that is not there says so instead of failing silently.
    EXPECT_FALSE(m_wnd->OpenDocument(QStringLiteral("/no/such/file.vtp")));
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.textKey, QStringLiteral("ERROR_FILE_NOTFOUND"));

    // Unsaved changes are asked about; No keeps the project.
    m_project.SetModified(1);
    // No at LoseChangesDlg leaves the modified project and its path in place.
    m_prompts->AnswerMessage(IDNO_RESULT);
    EXPECT_FALSE(m_wnd->OpenDocument(QString::fromStdString(path)));
    EXPECT_EQ(m_prompts->Messages().back().message.dialog, QStringLiteral("LoseChangesDlg"));
    EXPECT_TRUE(m_project.IsModified());
}

TEST_F(MainWndTest, TransitionClipPlaysOnlyWhenOnAndPresent)
{
    Make(true);
    QStringList played;
    RecordClips(played);
    m_wnd->SetTransitionsAvailable(true);
    // Only the clip for the Head-to-Ziruruz switch exists, so of the three switches that could
    // play a clip, one does.
    std::ofstream(apptest::Scratch("htlf_xlo.vta")) << "x";
    m_settings.gui.playVideo = 1;
    m_settings.gui.videoQuality = 0;
    // Of the four switches: the first is the opening room and plays nothing, the second plays
    // htlf, the third finds no lthf file, and the fourth runs with clips off.
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));   // the first room: no clip
    ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));   // lthf_xlo.vta is missing: skipped
    m_settings.gui.playVideo = 0;
    ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
    ASSERT_EQ(played.size(), 1);
    EXPECT_TRUE(played[0].endsWith(QStringLiteral("/htlf_xlo.vta")));
}

TEST_F(MainWndTest, ClipsAreCheckedOnceBeforeTheFirstClipPlays)
{
    // Each pass builds a new window, so the once-only check starts again for each answer.
    for (const bool clipsGood : { false, true }) {
        SCOPED_TRACE(clipsGood ? "clips good" : "clips bad");
        Make(true);
        QStringList played;
        RecordClips(played);
        for (const char* clip : { "htlf_xlo.vta", "lthf_xlo.vta" })
            std::ofstream(apptest::Scratch(clip)) << "x";
        m_settings.gui.playVideo = 1;
        m_settings.gui.videoQuality = 0;
        int checks = 0;
        ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
        // The check is set after the first switch; the window calls it only when a clip is about
        // to play.
        m_wnd->SetTransitionCheck([&] {
            ++checks;
            return clipsGood;
        });
        EXPECT_TRUE(m_wnd->TransitionsAvailable()) << "until the check says otherwise";
        EXPECT_EQ(checks, 0) << "nothing is looked at before a clip would play";
        ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
        ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(m_wnd->TransitionsAvailable(), clipsGood);
        // A good check lets both clips play; a bad one stops both, and it is not asked again.
        EXPECT_EQ(played.size(), clipsGood ? 2 : 0);
    }
}

TEST_F(MainWndTest, RoomClicksDuringATransitionEndInTheLastRoomClicked)
{
    Make(true);
    m_wnd->SetClipDirectory(QString::fromStdString(apptest::ScratchDir()));
    m_wnd->SetTransitionsAvailable(true);
    m_settings.gui.playVideo = 1;
    m_settings.gui.videoQuality = 0;
    // Every clip these switches can need is present, so each switch plays a clip and calls the
    // hook.
    for (const char* clip : { "htlf_xlo.vta", "hfpf_xlo.vta", "htpf_xlo.vta", "ltpf_xlo.vta", "ptlf_xlo.vta",
                              "lthf_xlo.vta", "pthf_xlo.vta" })
        std::ofstream(apptest::Scratch(clip)) << "x";
    // While a clip plays, the user clicks the room selectors: each click
    // posts its switch as the selector buttons do.
    std::vector<const char*> clicks;
    // The hook stands for the time a clip plays: it posts the queued clicks then, and exchange
    // empties the queue so later clips post nothing.
    m_wnd->SetClipHook([&](const QString&) {
        for (const char* room : std::exchange(clicks, {}))
            Post(room);
        return true;
    });
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    struct Case {
        const char* first;
        std::vector<const char*> during;
        char end;
    } cases[] = {
        { "ZiruruzRoom", { "ServiceRoom" }, 'p' },
        { "HeadRoom", { "ZiruruzRoom", "ServiceRoom", "HeadRoom", "ZiruruzRoom" }, 'l' },
        { "ServiceRoom", { "ServiceRoom" }, 'p' },
        { "HeadRoom", { "ZiruruzRoom", "HeadRoom" }, 'h' },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Case two: the clicks go Ziruruz, Service, Head, Ziruruz, so the room reached is the last
        // one clicked, Ziruruz ('l').
        clicks = c.during;
        Post(c.first);
        // The waiting switch runs once the one under way has unwound.
        for (int i = 0; i < 10 && !m_wnd->PendingRoom().empty(); ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(m_wnd->PendingRoom().empty());
        EXPECT_EQ(m_wnd->RoomCode(), c.end);
    }
}

TEST_F(MainWndTest, ProjectKeysWorkInEveryRoom)
{
    Make(true);
    const QString path = QString::fromStdString(apptest::Scratch("keys.vtp"));
    QFile::remove(path);
    for (const char* room : { "ServiceRoom", "ZiruruzRoom", "HeadRoom" }) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(m_wnd->SwitchRoom(room));
        m_project.SetModified(1);
        // Save: an untitled project asks for its name first.
        if (!QFileInfo::exists(path))
            m_prompts->AnswerFile(path);
        m_wnd->RunProjectCommand(CVTMainWnd::ProjectCommand::kSave);
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_FALSE(m_project.IsModified());
        // Saving leaves the current room: Service gives 'p', Ziruruz 'l' and Head 'h'.
        EXPECT_EQ(m_wnd->RoomCode(), room[0] == 'S' ? 'p' : room[0] == 'Z' ? 'l' : 'h');
    }
    // New asks about unsaved work and goes to the Head room.
    ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
    m_project.SetModified(1);
    // After Cancel, the project keeps its changes and its path, and the room is Head.
    m_prompts->AnswerMessage(IDCANCEL_RESULT);
    m_wnd->RunProjectCommand(CVTMainWnd::ProjectCommand::kNew);
    EXPECT_EQ(m_wnd->RoomCode(), 'h');
    EXPECT_TRUE(m_project.IsModified());
    EXPECT_EQ(m_project.GetPathName(), path.toStdString());
    m_prompts->AnswerMessage(IDDONTSAVE_RESULT);
    m_wnd->RunProjectCommand(CVTMainWnd::ProjectCommand::kNew);
    EXPECT_TRUE(m_project.GetPathName().empty());
    EXPECT_EQ(m_prompts->Unexpected(), 0);

    // The keys are the window's own, whichever control has the focus.
    m_project.SetModified(1);
    // An empty answer cancels the Save As that Ctrl+S opens on the untitled project New left
    // behind.
    m_prompts->AnswerFile(QString());  // Ctrl+S on an untitled project: Save as, cancelled
    QAction* save = nullptr;
    // Finds the window's own Ctrl+S action; if several match, the last one is used.
    for (QAction* action : m_wnd->actions())
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_S))
            save = action;
    ASSERT_TRUE(save);
    // A window-wide shortcut works whichever control has the focus.
    EXPECT_EQ(save->shortcutContext(), Qt::WindowShortcut);
    save->trigger();
    ASSERT_FALSE(m_prompts->FileChoices().empty());
    EXPECT_EQ(m_prompts->FileChoices().back().purpose, QStringLiteral("SaveProject"));
    // The dialog offers head.vtp as the default name for an untitled project.
    EXPECT_EQ(m_prompts->FileChoices().back().fileName, QStringLiteral("head.vtp"));
}

TEST_F(MainWndTest, AProjectThatCannotBeOpenedIsNamedWithWhatWentWrong)
{
    Make(true);
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    CFaceProject whole;
    whole.New(0);
    const std::string good = apptest::Scratch("whole.vtp");
    ASSERT_TRUE(whole.Save(good));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 200u);

    // The cases are a file cut to a third of a good project, an empty file, 300 bytes that are all
    // the same, and no file at all, each with the message key it must give.
    struct Case {
        const char* name;
        std::string content;  // written as the file; "-" for no file at all
        const char* textKey;
    } cases[] = {
        { "cut.vtp", bytes.substr(0, bytes.size() / 3), "IDS_PROJECT_DAMAGED" },
        { "empty.vtp", "", "IDS_PROJECT_EMPTY" },
        { "noise.vtp", std::string(300, '\x5a'), "IDS_PROJECT_NOT_PROJECT" },
        { "gone.vtp", "-", "IDS_PROJECT_MISSING" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = apptest::Scratch(c.name);
        // Removes any file left by an earlier run, so the gone.vtp case has no file.
        std::remove(path.c_str());
        if (c.content != "-")
            std::ofstream(path, std::ios::binary) << c.content;
        // Each case starts with no recorded messages, and one OK answer for the error it shows.
        m_prompts->Clear();
        m_prompts->AnswerMessage(IDOK_RESULT);
        EXPECT_FALSE(m_wnd->Room()->OpenProject(QString::fromStdString(path)));
        ASSERT_EQ(m_prompts->Messages().size(), 1u);
        const CPromptMessage& shown = m_prompts->Messages()[0].message;
        EXPECT_EQ(shown.textKey, QString::fromLatin1(c.textKey));
        // The message names only the file, not its whole path.
        EXPECT_EQ(shown.argument, QString::fromLatin1(c.name));
        EXPECT_EQ(shown.titleKey, QStringLiteral("IDS_CANNOT_OPEN_PROJECT"));
    }
}
