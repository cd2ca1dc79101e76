// SPDX-License-Identifier: GPL-3.0-or-later
// Every name the program asks its own container for, off the main road too:
// each room at each tooltip level, every page of the Service room and each
// control's tip. A lookup that finds nothing is a fault unless it is the
// tooltip's designed fallback (a longer "_1"/"_2" text missing while the
// shorter one exists); the test lists the names the container lacks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/mail/CAddressBookDlg.h"
#include "app/mail/CAddressEntryDlg.h"
#include "app/settings/CAppSettings.h"
#include "app/head/CHeadRoom.h"
#include "app/hints/CHintDlg.h"
#include "app/shell/CRoomTable.h"
#include "app/ziruruz/CZiruruzRoom.h"
#include "app/mail/CMailPrefDlg.h"
#include "app/mail/CSendMailDlg.h"
#include "app/files/CVideoPreviewDlg.h"
#include "app/service/CServiceRoom.h"
#include "app/shell/CVTMainWnd.h"
#include "container/CXRFile.h"
#include "project/CFaceProject.h"
#include "mail/CAddressBookEntry.h"
#include "skin/CScriptedPrompts.h"
#include "skin/CSkinPrompts.h"
#include "skin/CTAbout.h"
#include "skin/CTErrorDialog.h"
#include "skin/CKXMenu.h"
#include "skin/CTHelpDialog.h"
#include "skin/CToolTipWnd.h"
#include "tests/app/MissedNames.h"

namespace {

// The message keys ("IDS_...") named in the program's sources: the keys its
// message boxes and labels ask for, whichever road leads to them.
std::set<std::string> MessageKeysOfSources()
{
    namespace fs = std::filesystem;
    const fs::path root = VT_SOURCE_DIR;
    const std::regex key("\"(IDS_[A-Z0-9_]+)\"");
    std::set<std::string> keys;
    for (const char* folder : { "app", "skin" }) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), key), end; it != end; ++it)
                keys.insert((*it)[1].str());
        }
    }
    return keys;
}

std::string List(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "\n  Resource missing: " + name;
    return text;
}

class ResourceCoverageTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto file = std::make_unique<CXRFile>();
        ASSERT_EQ(file->Open(VT_BINARY_DIR "/app/VTPlus.xrf"), CXRFile::Ok) << "the program's container";
        m_missed.Listen(*file);
        m_prompts = new CScriptedPrompts;
        m_previous = CUiPrompts::Install(std::unique_ptr<CUiPrompts>(m_prompts));
        m_settings.gui.playVideo = 0;
        m_settings.gui.playSound = 0;
        m_project.New(0);
        m_wnd = std::make_unique<CVTMainWnd>(std::move(file), &m_project, &m_settings);
    }
    void TearDown() override
    {
        m_wnd.reset();
        CUiPrompts::Install(std::move(m_previous));
    }

    // Asks every tooltip window of the room for the text of each control it
    // knows (a tip's text is otherwise fetched only when the mouse rests).
    void AskEveryTip()
    {
        QWidget* room = m_wnd->Room();
        for (CToolTipWnd* tips : room->findChildren<CToolTipWnd*>())
            for (QWidget* control : room->findChildren<QWidget*>())
                tips->TextFor(control);
    }

    MissedNames m_missed;
    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CUiPrompts> m_previous;
    CFaceProject m_project;
    CAppSettings m_settings;
    std::unique_ptr<CVTMainWnd> m_wnd;
};

} // namespace

TEST_F(ResourceCoverageTest, EveryRoomAtEveryTipLevelFindsItsResources)
{
    for (int level : { 0, 1, 2 }) {
        for (const char* roomName : { "HeadRoom", "ZiruruzRoom", "ServiceRoom" }) {
            SCOPED_TRACE(std::string(roomName) + " at tip level " + std::to_string(level));
            m_settings.current.toolTipLevel = level;
            ASSERT_TRUE(m_wnd->SwitchRoom(roomName));
            ASSERT_FALSE(m_wnd->Room()->IsPlainFrame());
            QCoreApplication::processEvents();
            AskEveryTip();
            if (auto* service = dynamic_cast<CServiceRoom*>(m_wnd->Room())) {
                for (int page = CServiceRoom::kSound; page <= CServiceRoom::kConvert; ++page) {
                    service->ShowPage(page);
                    AskEveryTip();
                }
            }
        }
    }
    const std::set<std::string> faults = m_missed.Faults();
    EXPECT_TRUE(faults.empty()) << faults.size() << " names the program asks for are not in the container:"
                                << List(faults);
}

TEST_F(ResourceCoverageTest, EveryDialogFindsItsResources)
{
    CXRFile* file = m_wnd->File();
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    QWidget* room = m_wnd->Room();
    // A dialog that opens another one modally (the mail settings when no
    // account is set) gets it answered at once, after its lookups ran.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    closer.start(20);
    {
        CHintDlg hints;
        EXPECT_TRUE(hints.CreateFace(file, room));
    }
    {
        static const uint8_t bytes[] = { 1, 2, 3 };
        MailAttachment attachment { bytes, "head.png", "image/png" };
        CSendMailDlg send(room, file, attachment, "A head", "IDS_SEND_MAIL_DLG_IDL");
        send.show();
        QCoreApplication::processEvents();
    }
    {
        CMailPrefDlg prefs(room, file, CMailAccount {});
        prefs.show();
        QCoreApplication::processEvents();
    }
    for (bool several : { false, true }) {
        CAddressBookDlg book(room, file, several);
        book.show();
        QCoreApplication::processEvents();
    }
    for (bool adding : { false, true }) {
        CAddressEntryDlg entry(room, file, CAddressBookEntry {}, adding);
        entry.show();
        QCoreApplication::processEvents();
    }
    {
        CVideoPreviewDlg preview(room, file, QStringLiteral("/nonexistent/clip.avi"), &m_settings);
        preview.show();
        QCoreApplication::processEvents();
    }
    {
        CTAbout about(room, file);
        about.show();
        QCoreApplication::processEvents();
    }
    {
        CTHelpDialog help(room, file, "HelpDialog");
        help.show();
        QCoreApplication::processEvents();
    }
    const std::set<std::string> faults = m_missed.Faults();
    EXPECT_TRUE(faults.empty()) << faults.size() << " names the program asks for are not in the container:"
                                << List(faults);
}

namespace {

// A Head room that offers no scanner or camera in its photo dialog (the
// test machine's devices are not the point here).
class NoDeviceHeadRoom : public CHeadRoom {
public:
    using CHeadRoom::CHeadRoom;

protected:
    CTGetImageDialog::Sources PhotoSources() override { return {}; }
};

} // namespace

// What each room opens from its own controls: the menus, the photo dialogs,
// the about box and the help overlay, each closed as soon as it runs.
TEST_F(ResourceCoverageTest, EveryMenuAndDialogOfTheRoomsFindsItsResources)
{
    m_wnd->SetRoomMaker([](const CRoomKind& kind, const CRoomContext& context) -> std::unique_ptr<CVTRoom> {
        if (kind.name == std::string("HeadRoom"))
            return std::make_unique<NoDeviceHeadRoom>(context);
        return kind.make(context);
    });
    int closed = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&closed] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* menu = dynamic_cast<CKXMenu*>(top); menu && menu->IsOpen()) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &escape);
                ++closed;
            }
        }
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal->reject();
            ++closed;
        }
    });
    closer.start(20);
    m_wnd->show();
    const struct {
        const char* room;
        std::vector<int> commands;
    } rooms[] = {
        { "HeadRoom", { CHeadRoom::kFileButton, CHeadRoom::kLoadFront, CHeadRoom::kLoadSide, CHeadRoom::kAbout } },
        { "ZiruruzRoom", { CZiruruzRoom::kFile, CZiruruzRoom::kMail, CZiruruzRoom::kAbout } },
        { "ServiceRoom", { CServiceRoom::kAbout } },
    };
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.room);
        ASSERT_TRUE(m_wnd->SwitchRoom(room.room));
        QCoreApplication::processEvents();
        const int before = closed;
        for (int command : room.commands)
            CTMessageTarget::SendCommand(m_wnd->Room(), command, CTMessageTarget::kClicked, nullptr);
        m_wnd->ShowHelpOverlay();
        EXPECT_GE(closed - before, int(room.commands.size()) + 1) << "every menu and dialog opened, and the help";
    }
    const std::set<std::string> faults = m_missed.Faults();
    EXPECT_TRUE(faults.empty()) << faults.size() << " names the program asks for are not in the container:"
                                << List(faults);
}

TEST_F(ResourceCoverageTest, EveryMessageBoxStyleAndKeyFindsItsResources)
{
    CXRFile* file = m_wnd->File();
    CSkinPrompts prompts(file);
    // Each box closes itself as soon as it runs.
    auto answer = [] {
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = dynamic_cast<CTErrorDialog*>(top); box && box->isVisible())
                    box->done(IDCANCEL_RESULT);
        });
    };
    for (int style : { int(DLG_OK), DLG_OK | DLG_CANCEL, DLG_YES | DLG_NO, DLG_YES | DLG_NO | DLG_CANCEL,
                       DLG_OK | DLG_DONTSHOW }) {
        SCOPED_TRACE(style);
        CPromptMessage message;
        message.style = style;
        message.titleKey = QStringLiteral("IDS_VT_ERROR");
        message.textKey = QStringLiteral("IDS_VT_ERROR");
        answer();
        prompts.Message(nullptr, message);
    }
    const std::set<std::string> sourceKeys = MessageKeysOfSources();
    EXPECT_GT(sourceKeys.size(), 20u) << "the message keys of the sources under " VT_SOURCE_DIR;
    for (const std::string& key : sourceKeys) {
        std::string text;
        file->LoadText(key, text);
    }
    // The messages of the program's and the image library's error codes.
    for (int code = -200; code <= 200; ++code) {
        for (const std::string& key : { CTErrorDialog::ErrorCodeName(code), CTErrorDialog::ImageLibraryErrorName(code) }) {
            std::string text;
            if (!key.empty())
                file->LoadText(key, text);
        }
    }
    // Every control id with a tip key has at least its shortest text.
    for (int id = 0; id <= 50000; ++id) {
        const std::string key = CToolTipWnd::TipKey(id);
        if (!key.empty()) {
            EXPECT_FALSE(CToolTipWnd::LevelText(file, key, 1).isEmpty()) << key;
        }
    }
    const std::set<std::string> faults = m_missed.Faults();
    EXPECT_TRUE(faults.empty()) << faults.size() << " names the program asks for are not in the container:"
                                << List(faults);
}
