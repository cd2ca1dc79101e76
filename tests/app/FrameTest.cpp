// SPDX-License-Identifier: GPL-3.0-or-later
// The program's frame: settings defaults, command lines, clip names,
// start-up decisions.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/settings/CAppSettings.h"
#include "app/settings/CRecentFiles.h"
#include "app/shell/CRoomTable.h"
#include "app/shell/CStartupChecks.h"
#include "app/shell/CVTMainWnd.h"
#include "app/shell/CVTPlusApp.h"
#include "platform/CProfile.h"
#include "tests/media/ClipTestUtil.h"
#include "tests/MissingTool.h"

// Tests the frame's decisions that need no running window. These are settings defaults and their
// round trip through CProfile, the recent-files list, paths taken from command lines, room lookups
// and transition clip names, the start-up checks on memory, colour depth and screen size, and the
// search for a transition clip that fails to decode. Most tests run a table of cases under
// SCOPED_TRACE, so a failure names its case.
TEST(Settings, DefaultsFromAnEmptyProfileAndBack)
{
    QTemporaryDir dir;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The config home is pointed at a temporary folder, so Save and the later CProfile read both
    // use it. The old value is put back at the end.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    CAppSettings settings;
    {
        // An empty profile inside its own block. Every value read from it must take its default.
        CProfile empty;
        settings.Load(empty);
    }
    EXPECT_EQ(settings.gui.playSound, 1);
    EXPECT_EQ(settings.gui.playVideo, 1);
    EXPECT_EQ(settings.gui.videoQuality, 1);
    EXPECT_EQ(settings.gui.showHelpHelpDlg, 1);
    EXPECT_EQ(settings.gui.showSetHintsHelpDlg, 1);
    EXPECT_TRUE(settings.current.projectPath.isEmpty());
    EXPECT_EQ(settings.current.toolTipLevel, 1);
    EXPECT_EQ(settings.current.adjustIllumination, 1);
    EXPECT_EQ(settings.current.framePreview, 1);
    EXPECT_EQ(settings.current.saveImageIndex, 0);
    EXPECT_EQ(settings.current.fileResX, 800);
    EXPECT_EQ(settings.current.fileResY, 600);
    EXPECT_EQ(settings.current.noTwain + settings.current.noVideoCapture + settings.current.showCaptureDialogAnyway, 0);
    EXPECT_EQ(settings.mail.useMAPI, 0);
    EXPECT_EQ(settings.d3d.renderer.hwAcceleration, 1);
    EXPECT_EQ(settings.d3d.renderer.cullMode, "CCW");
    EXPECT_EQ(settings.d3d.renderer.enableAA, 0);
    EXPECT_EQ(settings.video.export_.width, 320);
    EXPECT_EQ(settings.video.export_.height, 240);
    EXPECT_EQ(settings.video.export_.depth, 24);
    EXPECT_EQ(settings.video.export_.quality, 100);
    EXPECT_EQ(settings.video.export_.frameRate, 15);
    EXPECT_EQ(settings.video.playRepetetive, 0);

    // What is written is read back, and lands in the sections by name.
    settings.gui.videoQuality = 2;
    settings.current.projectPath = QStringLiteral("/tmp/a b.vtp");
    settings.video.playRepetetive = 1;
    settings.d3d.renderer.cullMode = "NONE";
    ASSERT_TRUE(settings.Save());
    // A fresh CProfile reads what Save wrote, found by section and key names such as "GUI" and
    // "VideoQuality".
    CProfile profile;
    EXPECT_EQ(profile.GetProfileInt("GUI", "VideoQuality", -1), 2);
    EXPECT_EQ(profile.GetProfileString("Current", "ProjectPath"), QStringLiteral("/tmp/a b.vtp"));
    EXPECT_EQ(profile.GetProfileInt("Video", "PlayRepetetive", -1), 1);
    CAppSettings again;
    // A second settings object loads the saved profile, so the string value cullMode must survive
    // the round trip as well.
    again.Load(profile);
    EXPECT_EQ(again.d3d.renderer.cullMode, "NONE");
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(RecentFiles, KeepsFourNewestFirstWithoutDuplicates)
{
    CRecentFiles recent;
    // Trace: after /a to /d the list is d, c, b, a. /e pushes /a out, giving e, d, c, b. Adding /c
    // again moves it to the front without a second copy, giving c, e, d, b.
    for (const char* path : { "/a", "/b", "/c", "/d", "/e", "/c" })
        recent.Add(QString::fromLatin1(path));
    EXPECT_EQ(recent.Files(), (QStringList { "/c", "/e", "/d", "/b" }));
}

TEST(CommandLine, PathOfCommandLine)
{
    struct Case {
        const char* line;
        const char* path;
    } cases[] = {
        { "", "" },
        { "ab", "" },                           // two characters: ignored
        { "a.v", "a.v" },
        { "/home/x/head.vtp", "/home/x/head.vtp" },
        { "\"/home/x/my head.vtp\"", "/home/x/my head.vtp" },
        { "\"/home/x/head.vtp", "/home/x/head.vtp" },  // no closing quote: nothing else lost
        { "  /home/x/head.vtp  ", "/home/x/head.vtp" },
    };
    // The cases cover lines under three characters (empty result), surrounding quotes removed, an
    // opening quote with no closing one dropped, and outer spaces trimmed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CVTMainWnd::PathOfCommandLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.path));
    }
}

TEST(Rooms, TableAndClipNames)
{
    // Lookup ignores case: "headroom" and "HEADROOM" both find the same row, and an unknown name
    // gives null.
    ASSERT_NE(CRoomTable::Find("headroom"), nullptr);
    EXPECT_EQ(CRoomTable::Find("HEADROOM")->code, 'h');
    EXPECT_EQ(CRoomTable::Find("ZiruruzRoom")->code, 'l');
    EXPECT_FALSE(CRoomTable::Find("ServiceRoom")->shows3D);
    EXPECT_EQ(CRoomTable::Find("Kitchen"), nullptr);

    struct Case {
        char from, to;
        int quality;
        const char* clip;
    } cases[] = {
        { 'h', 'l', 0, "htlf_xlo.vta" }, { 'h', 'p', 1, "htpf_low.vta" }, { 'l', 'h', 2, "lthf_med.vta" },
        { 'l', 'p', 1, "ltpf_low.vta" }, { 'p', 'h', 0, "pthf_xlo.vta" }, { 'p', 'l', 2, "ptlf_med.vta" },
        { 'h', 'l', 3, "htlf" },         { 'h', 'l', -1, "htlf" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // TransitionName joins the two codes with 't' and 'f', so 'h' to 'l' gives "htlf".
        // ClipFileName adds "_xlo.vta", "_low.vta" or "_med.vta" for qualities 0, 1 and 2, and
        // leaves the bare name for any other quality, such as 3 or -1.
        EXPECT_EQ(CRoomTable::ClipFileName(CRoomTable::TransitionName(c.from, c.to), c.quality), c.clip);
    }
}

TEST(Startup, DecisionTable)
{
    // Free memory in bytes, colour depth, screen size, and the expected verdict: whether to go on,
    // and which text key to show (empty when there is nothing to say).
    struct Case {
        uint64_t freeBytes;
        int depth, width, height;
        bool proceed;
        const char* text;
    } cases[] = {
        { 4'000'000'000ull, 24, 1920, 1080, true, "" },
        { 60'000'000ull, 24, 1920, 1080, true, "IDS_LOW_MEM" },
        { 102'097'152ull, 24, 1920, 1080, true, "IDS_LOW_MEM" },   // "not larger than" warns
        { 102'097'153ull, 24, 1920, 1080, true, "" },
        { 52'097'152ull, 24, 1920, 1080, false, "IDS_VERY_LOW_MEM" },
        { 40'000'000ull, 8, 640, 480, false, "IDS_VERY_LOW_MEM" },  // memory is checked first
        { 4'000'000'000ull, 8, 1920, 1080, false, "ColorDepthMessage" },
        { 4'000'000'000ull, 16, 799, 600, false, "ScreenResMessage" },
        { 4'000'000'000ull, 16, 800, 599, false, "ScreenResMessage" },
        { 4'000'000'000ull, 16, 800, 600, true, "" },
        { 60'000'000ull, 24, 640, 480, false, "ScreenResMessage" },  // a stop outranks a warning
    };
    // By the table, memory is judged first. 102,097,152 bytes or fewer warns, 52,097,152 stops, a
    // depth of 8 stops, and a width under 800 or a height under 600 stops. Any stop wins over a
    // warning.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeBytes << " " << c.depth << " " << c.width << "x" << c.height);
        const CStartupVerdict v = CStartupChecks::Check({ c.freeBytes, c.depth, c.width, c.height });
        EXPECT_EQ(v.proceed, c.proceed);
        EXPECT_EQ(v.textKey, QString::fromLatin1(c.text));
    }
}

TEST(Startup, FreeMemoryFromMeminfo)
{
    // Trace: MemAvailable 100 kB plus SwapFree 20 kB gives 120 kB, 122,880 bytes. MemFree and
    // SwapTotal are not counted when MemAvailable is there.
    EXPECT_EQ(CStartupChecks::FreeBytesFromMeminfo("MemTotal: 1000 kB\nMemFree: 10 kB\nMemAvailable: 100 kB\n"
                                                   "SwapTotal: 50 kB\nSwapFree: 20 kB\n"),
              120u * 1024);
    // An old kernel without MemAvailable: free memory stands in.
    EXPECT_EQ(CStartupChecks::FreeBytesFromMeminfo("MemFree: 10 kB\nSwapFree: 0 kB\n"), 10u * 1024);
    // Text with no fields it can read gives 0.
    EXPECT_EQ(CStartupChecks::FreeBytesFromMeminfo("garbage"), 0u);
    // This reads the machine the test runs on, which must report some free memory.
    EXPECT_GT(CStartupChecks::FreeBytes(), 0u);
}

TEST(Startup, VideoCheckDecodesTheFirstClipPresent)
{
    if (!cliptest::HaveFfmpeg())
        VT_MISSING_TOOL("ffmpeg is needed to make the clip");
    QTemporaryDir dir;
    const QString path = dir.path();
    // No clip at all: nothing to fault.
    EXPECT_TRUE(CVTPlusApp::FindBadClip(path, 1).isEmpty());
    const std::string good = cliptest::MakeClip("good.avi", "white", 32, 24, 0.2, false);
    ASSERT_FALSE(good.empty());
    // The good clip is copied under the quality-1 name "htlf_low.vta".
    ASSERT_TRUE(QFile::copy(QString::fromStdString(good), path + "/htlf_low.vta"));
    EXPECT_TRUE(CVTPlusApp::FindBadClip(path, 1).isEmpty());
    // A clip that gives no picture turns the transitions off.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(cliptest::Garbage("bad.vta", 4000)), path + "/htlf_med.vta"));
    // Quality 2 looks for the "_med" name. There the 4000 bytes of garbage decode to no picture,
    // so that path is returned, while quality 1 still finds only the good clip.
    EXPECT_EQ(CVTPlusApp::FindBadClip(path, 2), path + "/htlf_med.vta");
    EXPECT_TRUE(CVTPlusApp::FindBadClip(path, 1).isEmpty());
}
