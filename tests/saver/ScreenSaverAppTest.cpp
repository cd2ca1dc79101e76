// SPDX-License-Identifier: GPL-3.0-or-later
// CScreenSaverApp: what each mode starts with the settings it finds, the
// single-instance rule (also for the real program), the hardware choice
// beside a running main program, and the settings dialog.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "platform/CInstanceLock.h"
#include "platform/CProfile.h"
#include "render/CD3DRenderer.h"
#include "saver/CScreenSaverApp.h"
#include "saver/CSaverSettings.h"
#include "saver/PreviewWindow.h"
#include "saver/ScreenSaverWindow.h"
#include "saver/SettingsDialog.h"
#include "SaverTestUtil.h"

namespace {

using SaverApp = SaverTest::Environment;

// Parses with the argument list alone, leaving Parse's second parameter at its default.
CSaverCommandLine Args(std::vector<std::string> args)
{
    return CSaverCommandLine::Parse(args);
}

// Writes the settings into the profile under the saver's title, inside the fresh config folder
// that the Environment fixture gave this test. Hardware and a cleared background are on unless a
// caller says otherwise.
void WriteSettings(const std::string& path, bool useHardware = true, bool clear = true)
{
    CProfile profile(QString::fromUtf8(CProfile::ScreenSaverTitle));
    CSaverSettings s;
    s.projectPath = QString::fromStdString(path);
    s.useHardware = useHardware;
    s.clearBackground = clear;
    ASSERT_TRUE(s.Write(profile));
}

// Only the good project plays. A wrong signature, a missing file or an empty path each give the
// plain saver, which still shows full screen and ends on input.
TEST_F(SaverApp, RunPlaysAGoodProjectAndFallsBackToThePlainSaver)
{
    ASSERT_TRUE(SaverTest::WriteBytes(File("good.vtp"), SaverTest::ProjectBytes({ 1, 2 })));
    auto foreign = SaverTest::ProjectBytes({ 1, 2 });
    // Patch swaps equal-length bytes at the first match and returns false when there is none, so
    // this also checks that the saved bytes contain the signature text.
    ASSERT_TRUE(SaverTest::Patch(foreign, "KX-VULTO", "XK-VULTO"));
    ASSERT_TRUE(SaverTest::WriteBytes(File("foreign.vtp"), foreign));

    const struct {
        const char* name;
        std::string path;
        bool plain;
    } cases[] = {
        { "good project", File("good.vtp"), false },
        { "wrong signature", File("foreign.vtp"), true },
        { "missing file", File("missing.vtp"), true },
        { "empty path", "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.path);
        // Each app lives for one iteration only. A second app's Start fails while the first one
        // lives (see ASecondInstanceEndsAtOnce), so the next case needs this one destroyed.
        CScreenSaverApp app(Args({ "/s" }));
        ASSERT_TRUE(app.Start());
        ASSERT_NE(app.Window(), nullptr);
        EXPECT_EQ(app.Window()->IsPlain(), c.plain);
        EXPECT_EQ(app.Window()->IsPlaying(), !c.plain);
        EXPECT_TRUE(app.Window()->isVisible());
        EXPECT_TRUE(app.Window()->EndsOnInput());
        // It covers the screen.
        EXPECT_EQ(app.Window()->geometry(), QGuiApplication::primaryScreen()->geometry());
    }
}

// A project named on the command line plays instead of the configured one.
TEST_F(SaverApp, TheProjectOfTheCommandLinePlaysInsteadOfTheConfiguredOne)
{
    // The given project replaces the configured one with no fallback: a good configured path does
    // not rescue a foreign given file.
    ASSERT_TRUE(SaverTest::WriteBytes(File("good.vtp"), SaverTest::ProjectBytes({ 1, 2 })));
    auto foreign = SaverTest::ProjectBytes({ 1, 2 });
    ASSERT_TRUE(SaverTest::Patch(foreign, "KX-VULTO", "XK-VULTO"));
    ASSERT_TRUE(SaverTest::WriteBytes(File("foreign.vtp"), foreign));
    const struct {
        std::string configured, given;
        bool plays;
    } cases[] = {
        { File("foreign.vtp"), File("good.vtp"), true },
        { "", File("good.vtp"), true },
        { File("good.vtp"), File("foreign.vtp"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("configured '" + c.configured + "', given '" + c.given + "'");
        WriteSettings(c.configured);
        // "--project" with no mode word parses as Run, as the command-line test shows.
        CScreenSaverApp app(Args({ "--project", c.given }));
        ASSERT_TRUE(app.Start());
        ASSERT_NE(app.Window(), nullptr);
        EXPECT_EQ(app.Window()->IsPlaying(), c.plays);
    }
}

// Beside a running main program the saver leaves the accelerated device
// to it, whatever "UseHardware" says.
TEST_F(SaverApp, NoHardwareWhileTheMainProgramRuns)
{
    ASSERT_TRUE(SaverTest::WriteBytes(File("good.vtp"), SaverTest::ProjectBytes({ 1, 2 })));
    for (const bool mainRunning : { false, true }) {
        for (const bool useHardware : { false, true }) {
            SCOPED_TRACE(std::string(mainRunning ? "main program runs" : "alone")
                         + (useHardware ? ", UseHardware 1" : ", UseHardware 0"));
            WriteSettings(File("good.vtp"), useHardware);
            // Holding the main program's lock stands for the main program running. The lock is
            // released when it goes out of scope at the end of each iteration.
            CInstanceLock mainProgram(CScreenSaverApp::kApplicationLockName);
            if (mainRunning) {
                ASSERT_TRUE(mainProgram.TryLock());
            }
            CScreenSaverApp app(Args({ "-s" }));
            ASSERT_TRUE(app.Start());
            EXPECT_EQ(app.MainProgramRunning(), mainRunning);
            ASSERT_NE(app.Window()->Renderer(), nullptr);
            ASSERT_TRUE(app.Window()->IsRendererReady());
            // The memory check of the machine may refuse hardware anyway.
            if (!useHardware || mainRunning) {
                EXPECT_FALSE(app.Window()->Renderer()->DeviceIsAccelerated());
            }
        }
    }
    // The saver only tested the main program's lock; it is free again.
    CInstanceLock after(CScreenSaverApp::kApplicationLockName);
    // Taking the lock here succeeds only if the saver tested it without keeping it.
    EXPECT_TRUE(after.TryLock());
}

TEST_F(SaverApp, ASecondInstanceEndsAtOnce)
{
    WriteSettings("");
    CScreenSaverApp first(Args({ "/s" }));
    ASSERT_TRUE(first.Start());
    // Every mode, the settings ("") and preview included, meets the single-instance rule. Start
    // returns false with exit code 0, and neither a window nor a dialog is made.
    for (const char* mode : { "/s", "/p", "/c", "" }) {
        SCOPED_TRACE(mode);
        CScreenSaverApp second(Args({ mode }));
        EXPECT_FALSE(second.Start());
        EXPECT_EQ(second.ExitCode(), 0);
        EXPECT_EQ(second.Window(), nullptr);
        EXPECT_EQ(second.Dialog(), nullptr);
    }
}

// The real program, started while this process holds the saver's lock,
// ends by itself at once (if it did not, it would run until killed).
TEST_F(SaverApp, TheProgramEndsWhileAnotherInstanceRuns)
{
    // Built next to the tests; the test skips when the binary is absent.
    const QString program = QStringLiteral(VT_BINARY_DIR "/saver/VultoraSaver");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "VultoraSaver is not built";
    // This is the saver's own lock (kLockName), not the main program's (kApplicationLockName) used
    // above.
    CInstanceLock held(CScreenSaverApp::kLockName);
    ASSERT_TRUE(held.TryLock());
    for (const char* mode : { "/s", "-root" }) {
        SCOPED_TRACE(mode);
        QProcess saver;
        saver.start(program, { QString::fromUtf8(mode) });
        ASSERT_TRUE(saver.waitForStarted());
        // A 20-second limit. On timeout the process is killed and reaped, so no stray saver
        // outlives the test, and the test then fails on "ended".
        const bool ended = saver.waitForFinished(20000);
        if (!ended) {
            saver.kill();
            saver.waitForFinished();
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(saver.exitCode(), 0);
    }
}

// The "/a" mode returns false with exit code 0, and afterwards the saver's lock can still be
// taken.
TEST_F(SaverApp, ChangePasswordDoesNothingAndTakesNoLock)
{
    CScreenSaverApp app(Args({ "/a", "1234" }));
    EXPECT_FALSE(app.Start());
    EXPECT_EQ(app.ExitCode(), 0);
    CInstanceLock lock(CScreenSaverApp::kLockName);
    EXPECT_TRUE(lock.TryLock());
}

// "/p" without a handle gives a preview that is visible on its own, and no full-screen window.
TEST_F(SaverApp, PreviewWithoutAWindowShowsItself)
{
    CScreenSaverApp app(Args({ "/p" }));
    ASSERT_TRUE(app.Start());
    ASSERT_NE(app.Preview(), nullptr);
    EXPECT_TRUE(app.Preview()->isVisible());
    EXPECT_EQ(app.Window(), nullptr);
}

// OK is enabled only for a path naming an existing project file: an empty path, a missing file and
// a folder all leave it off. OK writes the three settings, while Cancel keeps what was stored.
TEST_F(SaverApp, SettingsDialogShowsWritesAndCancels)
{
    ASSERT_TRUE(SaverTest::WriteBytes(File("chosen.vtp"), SaverTest::ProjectBytes({ 1 })));
    CProfile profile(QString::fromUtf8(CProfile::ScreenSaverTitle));
    {
        // Nothing stored: the dialog's defaults, and OK off for an empty path.
        SettingsDialog dialog(profile);
        EXPECT_EQ(dialog.PathEdit()->text(), QString());
        EXPECT_FALSE(dialog.ClearBackgroundBox()->isChecked());
        EXPECT_FALSE(dialog.UseHardwareBox()->isChecked());
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        dialog.PathEdit()->setText(QString::fromStdString(File("nothing-here.vtp")));
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        dialog.PathEdit()->setText(m_dir);  // a folder is no project
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        // accept() is called directly, yet nothing reaches the profile while OK is off.
        dialog.accept();  // refused while OK is off
        EXPECT_FALSE(profile.Contains(CSaverSettings::kSection, QStringLiteral("ProjectPath")));

        dialog.PathEdit()->setText(QString::fromStdString(File("chosen.vtp")));
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        dialog.ClearBackgroundBox()->setChecked(true);
        dialog.UseHardwareBox()->setChecked(true);
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    CProfile reread(QString::fromUtf8(CProfile::ScreenSaverTitle));
    // The settings are read back through a new profile object, so the values come from the stored
    // settings rather than from the dialog's profile.
    const CSaverSettings stored = CSaverSettings::Read(reread, CSaverSettings::Defaults::Dialog);
    EXPECT_EQ(stored.projectPath.toStdString(), File("chosen.vtp"));
    EXPECT_TRUE(stored.clearBackground);
    EXPECT_TRUE(stored.useHardware);
    {
        // Shown as stored; Cancel writes nothing.
        SettingsDialog dialog(reread);
        EXPECT_EQ(dialog.PathEdit()->text().toStdString(), File("chosen.vtp"));
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        EXPECT_TRUE(dialog.ClearBackgroundBox()->isChecked());
        dialog.ClearBackgroundBox()->setChecked(false);
        dialog.PathEdit()->clear();
        // After reject, the cleared path and unchecked box must not reach the profile, as the
        // reads below check.
        dialog.reject();
    }
    CProfile again(QString::fromUtf8(CProfile::ScreenSaverTitle));
    const CSaverSettings kept = CSaverSettings::Read(again, CSaverSettings::Defaults::Dialog);
    EXPECT_EQ(kept.projectPath.toStdString(), File("chosen.vtp"));
    EXPECT_TRUE(kept.clearBackground);
}

// Nothing is stored in this test's fresh config folder, so these are pure defaults. Hardware is on
// when running but off in the dialog.
TEST_F(SaverApp, RunningAndDialogDefaultsDiffer)
{
    CProfile profile(QString::fromUtf8(CProfile::ScreenSaverTitle));
    const CSaverSettings running = CSaverSettings::Read(profile, CSaverSettings::Defaults::Running);
    const CSaverSettings dialog = CSaverSettings::Read(profile, CSaverSettings::Defaults::Dialog);
    EXPECT_TRUE(running.useHardware);
    EXPECT_FALSE(dialog.useHardware);
    EXPECT_FALSE(running.clearBackground);
    EXPECT_TRUE(running.projectPath.isEmpty());
}

} // namespace
