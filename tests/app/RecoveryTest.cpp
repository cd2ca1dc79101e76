// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy: written only for a modified project, offered at the
// next start after a crash, removed by a clean end.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/shell/CRecoveryFile.h"
#include "app/shell/CVTMainWnd.h"
#include "app/shell/CVTPlusApp.h"
#include "project/CFaceProject.h"
#include "skin/CScriptedPrompts.h"
#include "tests/app/AppTestUtil.h"

// A new project is unmodified, so SaveNow writes nothing and returns false. Once the project is
// modified, the copy is written but the project stays modified. A second CRecoveryFile on the same
// folder finds the copy, and Restore loads it into another project, which comes out modified.
// Remove deletes the file for both objects, and Restore then fails.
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
    // Points the runtime, state and config folders at scratch subfolders, keeping the old values
    // for TearDown, so the started program writes its recovery copy under CopyPath and its
    // settings nowhere else. VTPLUS_CONTAINER names the container it loads.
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
        // Without a folder the copy goes to the default place, which the fixture's XDG_STATE_HOME
        // turns into CopyPath.
        CRecoveryFile copy(crashed);
        ASSERT_TRUE(copy.SaveNow());
    }
    ASSERT_TRUE(QFile::exists(CopyPath()));

    {
        CVTPlusApp app;
        // The answer is scripted before Start because the recovery question is asked while the
        // program starts. Yes restores the modified project, and Finish, the clean end, removes
        // the copy.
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
    // Cleared so that each run's message count covers that run alone.
    m_prompts->Clear();
    {
        CVTPlusApp app;
        // The answer is no, so the project stays unmodified and the copy is already gone after
        // Start.
        m_prompts->AnswerMessage(IDNO_RESULT);
        ASSERT_EQ(app.Start({}), -1);
        EXPECT_FALSE(app.Project().IsModified());
        EXPECT_FALSE(QFile::exists(CopyPath()));
        app.Finish();
    }
    m_prompts->Clear();
    {
        // With no copy left the start asks nothing, so no answer is scripted.
        CVTPlusApp app;
        ASSERT_EQ(app.Start({}), -1);
        EXPECT_TRUE(m_prompts->Messages().empty());
        app.Finish();
    }
}
