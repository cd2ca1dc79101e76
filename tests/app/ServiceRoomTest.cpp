// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>

#include "app/settings/CAppSettings.h"
#include "app/service/CServiceRoom.h"
#include "container/CXRFile.h"
#include "platform/CProfile.h"
#include "skin/CTButton.h"
#include "skin/CTStatic.h"
#include "tests/app/AppTestUtil.h"
#include "tests/skin/SkinTestUtil.h"

namespace {

// The room's records: background, the eleven buttons, the labels, and
// every text a label can show (each text names its key, so a test reads
// the key back from the label).
bool CompileServiceSkin(CXRFile& file)
{
    using namespace skintest;
    // m collects the skin script, one record per line, and is compiled as a whole at the end.
    std::string m;
    // Each picture is written as a solid PNG file and named by a dib record that points at that
    // file.
    auto dib = [&m](const std::string& name, int w, int h, uint32_t colour) {
        WriteSolidPng(name + ".png", w, h, colour);
        m += "dib " + name + " stored file=" + name + ".png\n";
    };
    dib("SRBack", 800, 600, 0xFF202A38);
    m += "wnd ServiceRoom stored rect=0,0,800,600 images=SRBack\n";
    // Buttons stand 50 px apart and are 40 px wide, so they never overlap: x runs 10, 60, ..., 510
    // for the eleventh.
    int x = 10;
    for (const char* b : { "HRAbout", "HelpButton", "MinimizeButton", "CloseButton", "HRSelectButton", "LRSelectButton",
                           "SRGeneral", "SRConvert", "SR3D", "SRVideo", "SRSound" }) {
        std::string images;
        // Four pictures per button, b0 to b3, joined by commas into the images list, each a
        // slightly different colour.
        for (int s = 0; s < 4; ++s) {
            dib(std::string(b) + std::to_string(s), 40, 20, 0xFF405060 + s);
            images += (s ? "," : "") + std::string(b) + std::to_string(s);
        }
        m += "wnd " + std::string(b) + " stored rect=" + std::to_string(x) + ",10,40,20 images=" + images
            + " sounds=WAV_CLICK\n";
        x += 50;
    }
    m += "font SRFont stored face=\"DejaVu Sans\" height=-13 color=0xFFE8EDF4 back=0 smooth=0 shadow=0\n";
    int y = 100;
    // Labels stand in one column at x 300, 30 px apart, from y 100 to 340; each text is "-" until
    // the room sets it.
    for (const char* l : { "SRTrans", "SRTQuality", "SRPlaySound", "SRTipLevel", "SRHWAcc", "SRAdjustI", "SRAutoMask",
                           "SRUseMAPI", "SRHWAccWarn" }) {
        // Only the warning label gets no click sound.
        m += "wnd " + std::string(l) + " stored rect=300," + std::to_string(y) + ",10,10 text=\"-\" images=SRFont"
            + (std::string(l) == "SRHWAccWarn" ? "" : " sounds=WAV_CLICK") + "\n";
        y += 30;
    }
    // Each text's value is its own key, which is why the cases compare label texts with key names.
    for (const char* t : { "SRTransON", "SRTransOFF", "SRSoundON", "SRSoundOFF", "SRHWAccON", "SRHWAccOFF",
                           "SRAdjustION", "SRAdjustIOFF", "SRAutoMaskON", "SRAutoMaskOFF", "SRUseMAPION", "SRUseMAPIOFF", "SRTQ_0", "SRTQ_1", "SRTQ_2",
                           "SRTipLevel_0", "SRTipLevel_1", "SRTipLevel_2" })
        m += "text " + std::string(t) + " stored value=\"" + t + "\"\n";
    return Compile("service", m, file);
}

// The four checks of the machine are overridden by public flags, all true by default, so a case
// decides what the room finds.
class TestRoom : public CServiceRoom {
public:
    using CServiceRoom::CServiceRoom;
    bool hardware = true;
    bool mailProgram = true;
    bool sound = true;
    bool clips = true;
    // host: the main window's stand-in; it must outlive the room.
    bool Make(QWidget& host) { return CreateRoom(&host, {}); }

protected:
    bool SoundReady() const override { return sound; }
    bool ClipsPresent() const override { return clips; }
    bool HardwareUsable() const override { return hardware; }
    bool MailProgramPresent() const override { return mailProgram; }
};

// One compiled container is shared by the whole suite; settings are fresh for each test.
class ServiceRoomTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        file = new CXRFile;
        ASSERT_TRUE(CompileServiceSkin(*file));
    }
    static void TearDownTestSuite()
    {
        delete file;
        file = nullptr;
    }
    // A profile of this test process's own: the program's other tests run
    // beside it in parallel processes.
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", apptest::Scratch("config").c_str(), 1);
        // A removed profile makes the -99 and -1 defaults below show any key that was not written.
        QFile::remove(CProfile::FilePath(CProfile::ApplicationTitle));
    }

    static CXRFile* file;
    CAppSettings settings;
};
CXRFile* ServiceRoomTest::file = nullptr;

// Press and release are sent at once at the widget's centre; on release no button is held, hence
// NoButton.
void Click(QWidget* w)
{
    ASSERT_TRUE(w);
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

// What is stored, what the labels show, and what leaving through a room
// selector writes back.
TEST_F(ServiceRoomTest, StoredValuesAreShownAndWrittenBack)
{
    struct Case {
        const char* name;
        int stored[8];  // PlayVideo, VideoQuality, PlaySound, ToolTipLevel, UseMAPI, HWAcceleration, AdjustIllumination, AutoMask
        bool hardware, mailProgram;
        const char* shown[8];
        int written[8];
    };
    // Out of range values become legal ones: any nonzero switch is 1, and a three-valued setting
    // outside 0 to 2 (7, -1) becomes 0. Without hardware or a mail program, those switches read
    // and write 0 whatever is stored.
    const Case cases[] = {
        { "defaults-like", { 1, 1, 1, 2, 0, 1, 1, 1 }, true, true,
          { "SRTransON", "SRTQ_1", "SRSoundON", "SRTipLevel_2", "SRUseMAPIOFF", "SRHWAccON", "SRAdjustION", "SRAutoMaskON" },
          { 1, 1, 1, 2, 0, 1, 1, 1 } },
        { "all off", { 0, 0, 0, 0, 1, 0, 0, 0 }, true, true,
          { "SRTransOFF", "SRTQ_0", "SRSoundOFF", "SRTipLevel_0", "SRUseMAPION", "SRHWAccOFF", "SRAdjustIOFF", "SRAutoMaskOFF" },
          { 0, 0, 0, 0, 1, 0, 0, 0 } },
        { "out of range", { 5, 7, -3, -1, 9, 4, 2, 3 }, true, true,
          { "SRTransON", "SRTQ_0", "SRSoundON", "SRTipLevel_0", "SRUseMAPION", "SRHWAccON", "SRAdjustION", "SRAutoMaskON" },
          { 1, 0, 1, 0, 1, 1, 1, 1 } },
        { "no hardware, no mail program", { 1, 2, 1, 1, 1, 1, 1, 0 }, false, false,
          { "SRTransON", "SRTQ_2", "SRSoundON", "SRTipLevel_1", "SRUseMAPIOFF", "SRHWAccOFF", "SRAdjustION", "SRAutoMaskOFF" },
          { 1, 2, 1, 1, 0, 0, 1, 0 } },
    };
    // The ids follow the order of stored, shown and written.
    const int ids[8] = { CServiceRoom::kTrans, CServiceRoom::kTQuality, CServiceRoom::kPlaySound,
                         CServiceRoom::kTipLevel, CServiceRoom::kUseMAPI, CServiceRoom::kHWAcc, CServiceRoom::kAdjustI,
                         CServiceRoom::kAutoMask };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.gui.playVideo = c.stored[0];
        settings.gui.videoQuality = c.stored[1];
        settings.gui.playSound = c.stored[2];
        settings.current.toolTipLevel = c.stored[3];
        settings.mail.useMAPI = c.stored[4];
        settings.d3d.renderer.hwAcceleration = c.stored[5];
        settings.current.adjustIllumination = c.stored[6];
        settings.current.autoMask = c.stored[7];
        CRoomContext context;
        context.file = file;
        context.settings = &settings;
        // host is declared before room, so it is destroyed after it, as Make requires.
        QWidget host;
        TestRoom room(context);
        room.hardware = c.hardware;
        room.mailProgram = c.mailProgram;
        ASSERT_TRUE(room.Make(host));
        EXPECT_EQ(room.Page(), CServiceRoom::kGeneral);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(c.shown[i]);
            ASSERT_TRUE(room.Label(ids[i]));
            EXPECT_EQ(room.Label(ids[i])->Text(), c.shown[i]);
        }
        EXPECT_EQ(room.Label(CServiceRoom::kUseMAPI)->isEnabled(), c.mailProgram);
        room.ShowPage(CServiceRoom::k3D);
        // The hardware label is checked on the 3D page, after ShowPage has set which labels are
        // enabled.
        EXPECT_EQ(room.Label(CServiceRoom::kHWAcc)->isEnabled(), c.hardware);

        // Leaving through a room selector is what writes the values back; the profile is read
        // afresh from the scratch location.
        room.OnTCommand(CVTRoom::kToHead, 0, nullptr);
        CProfile profile;
        const int written[8] = {
            profile.GetProfileInt("GUI", "PlayVideo", -99), profile.GetProfileInt("GUI", "VideoQuality", -99),
            profile.GetProfileInt("GUI", "PlaySound", -99), profile.GetProfileInt("Current", "ToolTipLevel", -99),
            profile.GetProfileInt("E-Mail", "UseMAPI", -99), profile.GetProfileInt("D3D", "HWAcceleration", -99),
            profile.GetProfileInt("Current", "AdjustIllumination", -99),
            profile.GetProfileInt("Current", "AutoMask", -99),
        };
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(written[i], c.written[i]) << "value " << i;
    }
}

// Clicks step the values; the three-valued ones wrap; the quality follows
// the transitions switch; other ends of the room write nothing.
TEST_F(ServiceRoomTest, ClicksStepValuesAndOnlyLeavingWrites)
{
    CRoomContext context;
    context.file = file;
    context.settings = &settings;
    QWidget host;
    TestRoom room(context);
    ASSERT_TRUE(room.Make(host));
    room.ShowPage(CServiceRoom::kVideo);
    ASSERT_TRUE(room.Label(CServiceRoom::kTQuality)->isVisible() || !room.isVisible());
    Click(room.Label(CServiceRoom::kTQuality));
    Click(room.Label(CServiceRoom::kTQuality));
    // Each click steps by one and wraps after 2, so two clicks that end at 0 went 1, 2, 0.
    EXPECT_EQ(room.Value(CServiceRoom::kTQuality), 0);
    EXPECT_EQ(room.Label(CServiceRoom::kTQuality)->Text(), "SRTQ_0");
    Click(room.Label(CServiceRoom::kTrans));
    EXPECT_EQ(room.Label(CServiceRoom::kTrans)->Text(), "SRTransOFF");
    // With transitions off, the quality switch is disabled.
    EXPECT_FALSE(room.Label(CServiceRoom::kTQuality)->isEnabled());

    // Minimizing writes nothing, so the key is still absent; closing then writes the values.
    room.OnTCommand(CVTRoom::kMinimize, 0, nullptr);
    EXPECT_FALSE(CProfile().Contains("GUI", "PlayVideo"));
    room.OnTCommand(CVTRoom::kClose, 0, nullptr);
    EXPECT_EQ(CProfile().GetProfileInt("GUI", "PlayVideo", -1), 0);
    EXPECT_EQ(CProfile().GetProfileInt("GUI", "VideoQuality", -1), 0);

    // Without clips both switches are off limits.
    room.clips = false;
    // The page is shown again so the room checks for clips anew.
    room.ShowPage(CServiceRoom::kVideo);
    EXPECT_FALSE(room.Label(CServiceRoom::kTrans)->isEnabled());
}

TEST_F(ServiceRoomTest, SoundsOffSilencesTheRoomAtOnce)
{
    // The player logs every sound played while it exists; the log is cleared once sound is off, so
    // any later click sound would show up.
    skintest::RecordingPlayer player;
    CRoomContext context;
    context.file = file;
    context.settings = &settings;
    QWidget host;
    TestRoom room(context);
    ASSERT_TRUE(room.Make(host));
    room.ShowPage(CServiceRoom::kSound);
    Click(room.Label(CServiceRoom::kPlaySound));
    EXPECT_EQ(room.Label(CServiceRoom::kPlaySound)->Text(), "SRSoundOFF");
    player.log.clear();
    // The page button takes the room to the Video page and the switch click toggles transitions,
    // both without a sound.
    Click(room.Button(CServiceRoom::kPageVideo));
    Click(room.Label(CServiceRoom::kTrans));
    EXPECT_EQ(player.log, "");
    EXPECT_EQ(room.Page(), CServiceRoom::kVideo);
    EXPECT_EQ(room.Value(CServiceRoom::kTrans), 0);

    // No sound device: the switch cannot be turned.
    room.sound = false;
    // As with clips, the page is shown again for the room to find no sound device.
    room.ShowPage(CServiceRoom::kSound);
    EXPECT_FALSE(room.Label(CServiceRoom::kPlaySound)->isEnabled());
}

