// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy: written only for a modified project, offered at the
// next start after a crash, removed by a clean end.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>

#include "app/head/CHeadRoom.h"
#include "app/shell/CRecoveryFile.h"
#include "app/shell/CRoomTable.h"
#include "app/shell/CVTMainWnd.h"
#include "app/shell/CVTPlusApp.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "skin/CTStatic.h"
#include "skin/CScriptedPrompts.h"
#include "tests/app/AppTestUtil.h"

TEST(Recovery, WrittenForAModifiedProjectAndReadBack)
{
    QTemporaryDir dir;
    CFaceProject project;
    project.New(0);
    CRecoveryFile recovery(project, dir.path());
    EXPECT_FALSE(recovery.SaveNow());  // nothing to keep
    EXPECT_FALSE(recovery.Exists());

    project.SetModified(1);
    ASSERT_TRUE(recovery.SaveNow());
    EXPECT_TRUE(recovery.Exists());
    EXPECT_TRUE(project.IsModified());  // the copy is not a save

    CFaceProject other;
    other.New(0);
    CRecoveryFile found(other, dir.path());
    ASSERT_TRUE(found.Exists());
    ASSERT_TRUE(found.Restore());
    EXPECT_TRUE(other.IsModified());
    found.Remove();
    EXPECT_FALSE(recovery.Exists());
    EXPECT_FALSE(found.Restore());
}

namespace {

// The program started in this process, with its folders in a scratch place.
class RecoveryAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = apptest::MakeContainer(true);
        ASSERT_TRUE(m_container);
        for (const char* name : { "XDG_RUNTIME_DIR", "XDG_STATE_HOME", "XDG_CONFIG_HOME" }) {
            m_saved.emplace_back(name, qgetenv(name));
            qputenv(name, (m_dir.path() + "/" + name).toUtf8());
            QDir().mkpath(m_dir.path() + "/" + name);
        }
        qputenv("VTPLUS_CONTAINER", QByteArray::fromStdString(apptest::Scratch("rooms.xrf")));
        qputenv("VTPLUS_NO_FILE_TYPE", "1");
        m_prompts = new CScriptedPrompts;
        m_previous = CUiPrompts::Install(std::unique_ptr<CUiPrompts>(m_prompts));
    }
    void TearDown() override
    {
        CUiPrompts::Install(std::move(m_previous));
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
        qunsetenv("VTPLUS_CONTAINER");
        qunsetenv("VTPLUS_NO_FILE_TYPE");
    }
    QString CopyPath() const { return m_dir.path() + "/XDG_STATE_HOME/vtplus/recovery.vtp"; }

    QTemporaryDir m_dir;
    std::unique_ptr<CXRFile> m_container;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CUiPrompts> m_previous;
};

} // namespace

TEST_F(RecoveryAppTest, ACrashedRunsCopyIsOfferedAndACleanEndRemovesIt)
{
    // A run that "crashed" with unsaved changes left its copy.
    {
        CFaceProject crashed;
        crashed.New(0);
        crashed.SetModified(1);
        CRecoveryFile copy(crashed);
        ASSERT_TRUE(copy.SaveNow());
    }
    ASSERT_TRUE(QFile::exists(CopyPath()));

    {
        CVTPlusApp app;
        m_prompts->AnswerMessage(IDYES_RESULT);
        ASSERT_EQ(app.Start({}), -1);
        ASSERT_NE(app.MainWnd(), nullptr);
        EXPECT_EQ(app.MainWnd()->RoomCode(), 'h');
        ASSERT_EQ(m_prompts->Messages().size(), 1u);
        EXPECT_EQ(m_prompts->Messages()[0].message.textKey, QStringLiteral("IDS_RECOVER_PROJECT"));
        EXPECT_TRUE(app.Project().IsModified());  // restored, still to be saved
        app.Finish();
    }
    EXPECT_FALSE(QFile::exists(CopyPath()));

    // Declining the copy removes it too; no copy, no question.
    {
        CFaceProject crashed;
        crashed.New(0);
        crashed.SetModified(1);
        ASSERT_TRUE(CRecoveryFile(crashed).SaveNow());
    }
    m_prompts->Clear();
    {
        CVTPlusApp app;
        m_prompts->AnswerMessage(IDNO_RESULT);
        ASSERT_EQ(app.Start({}), -1);
        EXPECT_FALSE(app.Project().IsModified());
        EXPECT_FALSE(QFile::exists(CopyPath()));
        app.Finish();
    }
    m_prompts->Clear();
    {
        CVTPlusApp app;
        ASSERT_EQ(app.Start({}), -1);
        EXPECT_TRUE(m_prompts->Messages().empty());
        app.Finish();
    }
}

namespace {

// The program's own container: the Head room with all its controls.
class RecoveredWorkTest : public RecoveryAppTest {
protected:
    void SetUp() override
    {
        RecoveryAppTest::SetUp();
        qputenv("VTPLUS_CONTAINER", VT_BINARY_DIR "/app/VTPlus.xrf");
        m_path = m_dir.path() + "/lost.vtp";
        CFaceProject lost;
        lost.New(0);
        const float corners[3][5] = { { 0, 0, 0, 0, 0 }, { 10, 0, 0, 1, 0 }, { 0, 10, 5, 0, 1 } };
        lost.GetObject()->AddTriangle(corners[0], corners[1], corners[2]);
        lost.GetFrontImage()->Create(40, 30, 32);
        lost.GetFrontImage()->FillValue(0xff102030);
        lost.GetSideImage()->Create(30, 20, 32);
        lost.GetSideImage()->FillValue(0xff405060);
        ASSERT_TRUE(lost.Save(m_path.toStdString()));
    }

    // A run that opens lost.vtp, goes to a room, changes the project and
    // dies with its copy written (no clean end).
    void CrashIn(const char* room)
    {
        CVTPlusApp app;
        ASSERT_EQ(app.Start({ m_path }), -1);
        ASSERT_EQ(app.Project().GetPathName(), m_path.toStdString());
        ASSERT_TRUE(app.MainWnd()->SwitchRoom(room));
        app.Project().SetFrontBand(3, 25);
        app.Project().SetModified(1);
        ASSERT_TRUE(app.Recovery() && app.Recovery()->SaveNow());
    }

    static bool Enabled(CHeadRoom* room, int id)
    {
        QWidget* control = room->Control(id);
        return control && control->isEnabled();
    }

    QString m_path;
};

} // namespace

TEST_F(RecoveredWorkTest, TheRestoredProjectKeepsItsFileRoomPhotosAndControls)
{
    for (const char* room : { "ZiruruzRoom", "HeadRoom" }) {
        SCOPED_TRACE(room);
        CrashIn(room);
        m_prompts->Clear();
        CVTPlusApp app;
        m_prompts->AnswerMessage(IDYES_RESULT);
        ASSERT_EQ(app.Start({}), -1);
        ASSERT_EQ(m_prompts->Messages().size(), 1u);
        EXPECT_EQ(m_prompts->Messages()[0].message.detail, m_path);
        EXPECT_EQ(app.Project().GetPathName(), m_path.toStdString());
        EXPECT_TRUE(app.Project().IsModified());
        EXPECT_EQ(app.Project().GetFrontBandTop(), 3);
        EXPECT_EQ(app.MainWnd()->RoomCode(), CRoomTable::Find(room)->code);
        if (std::string(room) == "HeadRoom") {
            auto* head = dynamic_cast<CHeadRoom*>(app.MainWnd()->Room());
            ASSERT_TRUE(head);
            for (int view : { CHeadRoom::kFrontView, CHeadRoom::kSideView }) {
                auto* label = qobject_cast<CTStatic*>(head->Control(view));
                ASSERT_TRUE(label);
                EXPECT_TRUE(label->HasImage()) << view;
            }
            for (int id : { CHeadRoom::kConvert, CHeadRoom::kOpenHints, CHeadRoom::kReset, CHeadRoom::kCameraRotate,
                            CHeadRoom::kCameraDistance, CHeadRoom::kCameraMove })
                EXPECT_TRUE(Enabled(head, id)) << id;

            // Save writes to the file the project came from, without asking
            // for a name; the unsaved question names it too.
            head->OnTCommand(CHeadRoom::kSaveProject, 0, nullptr);
            EXPECT_TRUE(m_prompts->FileChoices().empty());
            EXPECT_FALSE(app.Project().IsModified());
            CFaceProject saved;
            ASSERT_TRUE(saved.Load(m_path.toStdString()));
            EXPECT_EQ(saved.GetFrontBandTop(), 3);
        }
        app.Finish();
    }
}

TEST_F(RecoveredWorkTest, SavingOverAFileChangedMeanwhileAsksFirst)
{
    CrashIn("HeadRoom");
    // Someone else writes the file after the crash.
    {
        CFaceProject other;
        other.New(0);
        other.SetSideBand(7, 9);
        ASSERT_TRUE(other.Save(m_path.toStdString()));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    }
    m_prompts->Clear();
    CVTPlusApp app;
    m_prompts->AnswerMessage(IDYES_RESULT);
    ASSERT_EQ(app.Start({}), -1);
    auto* head = dynamic_cast<CHeadRoom*>(app.MainWnd()->Room());
    ASSERT_TRUE(head);
    for (const int answer : { IDNO_RESULT, IDYES_RESULT }) {
        m_prompts->Clear();
        m_prompts->AnswerMessage(answer);
        head->OnTCommand(CHeadRoom::kSaveProject, 0, nullptr);
        ASSERT_EQ(m_prompts->Messages().size(), 1u);
        EXPECT_EQ(m_prompts->Messages()[0].message.textKey, QStringLiteral("IDS_PROJECT_CHANGED_ON_DISK"));
        EXPECT_EQ(m_prompts->Messages()[0].message.argument, QStringLiteral("lost.vtp"));
        CFaceProject onDisk;
        ASSERT_TRUE(onDisk.Load(m_path.toStdString()));
        if (answer == IDYES_RESULT)
            EXPECT_EQ(onDisk.GetFrontBandTop(), 3);
        else
            EXPECT_EQ(onDisk.GetSideBandTop(), 7);  // the other writer's file, kept
        EXPECT_EQ(app.Project().IsModified(), answer != IDYES_RESULT);
    }
    // Written here now: the next save asks nothing.
    app.Project().SetModified(1);
    m_prompts->Clear();
    head->OnTCommand(CHeadRoom::kSaveProject, 0, nullptr);
    EXPECT_TRUE(m_prompts->Messages().empty());
    app.Finish();
}
