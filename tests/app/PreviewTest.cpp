// SPDX-License-Identifier: GPL-3.0-or-later
// The video preview: time text, size, buttons by state, the slider's
// units, pause toggling, the repeat switch kept in the settings.

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/settings/CAppSettings.h"
#include "app/files/CVideoPreviewDlg.h"
#include "media/qt/CDSVideoPlayer.h"
#include "platform/CProfile.h"
#include "skin/CScriptedPrompts.h"
#include "tests/media/ClipTestUtil.h"
#include "tests/MissingTool.h"

// Each case gives a time in milliseconds and the text expected. Hours take two places with a
// leading space, and minutes and seconds take two digits. Parts of a second are dropped, so 999 ms
// still shows zero, and 3725000 ms (3725 s) is 1 h, 2 min, 5 s. A negative time shows as zero.
TEST(Preview, TimeText)
{
    struct Case {
        int64_t ms;
        const char* text;
    } cases[] = {
        { 0, " 0:00:00" }, { 999, " 0:00:00" }, { 61000, " 0:01:01" }, { 3725000, " 1:02:05" },
        { 36000000, "10:00:00" }, { -5, " 0:00:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(CVideoPreviewDlg::TimeText(c.ms), QString::fromLatin1(c.text));
    }
}

// The extra size is what the dialog adds around the video. The expected sizes match halving the
// whole dialog size, video plus extra, until it fits the screen, dropping fractions: 4000x600
// gives 4010x700, then 2005x350, then 1002x175. A size equal to the screen's counts as fitting.
TEST(Preview, SizeIsHalvedUntilItFits)
{
    const QSize extra(10, 100);
    const QSize screen(1024, 768);
    struct Case {
        QSize video;
        QSize dialog;
    } cases[] = {
        { QSize(320, 240), QSize(330, 340) },
        { QSize(1014, 400), QSize(1024, 500) },    // exactly as wide as the screen
        { QSize(1600, 900), QSize(805, 500) },     // halved once, aspect kept
        { QSize(4000, 600), QSize(1002, 175) },    // halved twice
        { QSize(640, 1500), QSize(162, 400) },     // too high: halved twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.video.width() << "x" << c.video.height());
        const QSize got = CVideoPreviewDlg::FitSize(c.video, extra, screen);
        EXPECT_LE(got.width(), screen.width());
        EXPECT_LE(got.height(), screen.height());
        EXPECT_EQ(got, c.dialog);
    }
}

namespace {

// Each dialog test gets a 3 s, 64x48 clip made by ffmpeg, a scratch config folder through
// XDG_CONFIG_HOME so the settings the dialog reads and writes stay apart from the user's, and
// scripted prompts that record messages instead of showing them.
class PreviewDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!cliptest::HaveFfmpeg())
            VT_MISSING_TOOL("ffmpeg is needed to make the clip");
        m_clip = cliptest::MakeClip("preview.avi", "green", 64, 48, 3.0, false);
        ASSERT_FALSE(m_clip.empty());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_prompts = new CScriptedPrompts;
        // Install takes ownership of the scripted prompts and hands back the ones it replaces;
        // m_prompts stays a plain pointer for reading the recorded messages.
        m_previous = CUiPrompts::Install(std::unique_ptr<CUiPrompts>(m_prompts));
    }
    void TearDown() override
    {
        if (m_previous)
            CUiPrompts::Install(std::move(m_previous));
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    // One character per button, play, pause and stop in that order, '1' when enabled: "100" means
    // only play can be pressed.
    static std::string Buttons(CVideoPreviewDlg& dlg)
    {
        std::string s;
        for (int id : { CVideoPreviewDlg::kPlay, CVideoPreviewDlg::kPause, CVideoPreviewDlg::kStop })
            s += dlg.Button(id)->isEnabled() ? '1' : '0';
        return s;
    }

    std::string m_clip;
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CUiPrompts> m_previous;
};

} // namespace

TEST_F(PreviewDlgTest, ButtonsFollowTheStateAndPauseToggles)
{
    CAppSettings settings;
    CVideoPreviewDlg dlg(nullptr, nullptr, QString::fromStdString(m_clip), &settings);
    CDSVideoPlayer* player = dlg.Player();
    ASSERT_TRUE(player->IsReady());
    EXPECT_EQ(dlg.TotalLabel()->text(), QStringLiteral(" 0:00:03"));
    EXPECT_EQ(Buttons(dlg), "100");  // stopped: play only

    dlg.Button(CVideoPreviewDlg::kPlay)->click();
    EXPECT_EQ(player->GetState(), CDSVideoPlayer::kRunning);
    EXPECT_EQ(Buttons(dlg), "011");

    dlg.Button(CVideoPreviewDlg::kPause)->click();
    EXPECT_EQ(player->GetState(), CDSVideoPlayer::kPaused);
    // Paused: play resumes, and pause stays pressable to resume as well.
    EXPECT_EQ(Buttons(dlg), "110");
    dlg.Button(CVideoPreviewDlg::kPause)->click();
    EXPECT_EQ(player->GetState(), CDSVideoPlayer::kRunning);

    dlg.Button(CVideoPreviewDlg::kStop)->click();
    EXPECT_EQ(player->GetState(), CDSVideoPlayer::kStopped);
    // Stopping returns the position to the start, and the whole sequence raised no message.
    EXPECT_EQ(dlg.PositionLabel()->text(), QStringLiteral(" 0:00:00"));
    EXPECT_TRUE(m_prompts->Messages().empty());
}

TEST_F(PreviewDlgTest, SliderCountsHalfSecondsToTheEnds)
{
    CVideoPreviewDlg dlg(nullptr, nullptr, QString::fromStdString(m_clip));
    QSlider* slider = dlg.Slider();
    // The slider's unit is 500 ms, so the 3000 ms clip spans 0 to 6; each seek is checked within
    // 60 ms of its step's time, as 6 gives 3000 and 5 gives 2500.
    EXPECT_EQ(slider->maximum(), 6);  // 3 s in 500 ms steps
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(slider->value(), 6);
    EXPECT_NEAR(double(dlg.Player()->Position()), 3000.0, 60.0);
    slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_NEAR(double(dlg.Player()->Position()), 2500.0, 60.0);
    slider->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(dlg.Player()->Position(), 0);
}

TEST_F(PreviewDlgTest, RepeatIsReadAndKept)
{
    {
        // The profile writes into the fixture's scratch config folder, and Sync puts the values
        // where the dialog can read them. FrameRate is written only to see that keeping the repeat
        // switch leaves the other keys alone.
        CProfile profile;
        profile.WriteProfileInt("Video", "PlayRepetetive", 1);
        profile.WriteProfileInt("Video", "FrameRate", 12);
        profile.Sync();
    }
    {
        CVideoPreviewDlg dlg(nullptr, nullptr, QString::fromStdString(m_clip));
        EXPECT_TRUE(dlg.IsRepeating());
        // The dialog's switch is handed to the player when play is clicked, so the player stops
        // repeating as well; the profile is read back only after the dialog is gone.
        dlg.Button(CVideoPreviewDlg::kRepeat)->click();
        EXPECT_FALSE(dlg.IsRepeating());
        dlg.Button(CVideoPreviewDlg::kPlay)->click();
        EXPECT_FALSE(dlg.Player()->IsRepeating());
    }
    CProfile profile;
    EXPECT_EQ(profile.GetProfileInt("Video", "PlayRepetetive", -1), 0);
    EXPECT_EQ(profile.GetProfileInt("Video", "FrameRate", -1), 12);  // the rest untouched
}

TEST_F(PreviewDlgTest, AFileThatCannotBeOpenedWarnsAndDisablesAll)
{
    // 5000 bytes that are no video: exactly one message with the could-not-open key, every button
    // disabled and the player hidden.
    const std::string garbage = cliptest::Garbage("bad.avi", 5000);
    CVideoPreviewDlg dlg(nullptr, nullptr, QString::fromStdString(garbage));
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.textKey, QStringLiteral("IDS_VIDEO_COULD_NOT_BE_OPENED"));
    EXPECT_EQ(Buttons(dlg), "000");
    EXPECT_FALSE(dlg.Player()->isVisible());
}
