// SPDX-License-Identifier: GPL-3.0-or-later
// The Ziruruz room in the program's own container, driven by control id:
// effect ids and numbers, set switching, the strength slider against the
// object's own effect, the film strip (its pictures at the screen's pixels)
// and playback, and the exports.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/settings/CAppSettings.h"
#include "app/room/CCameraControls.h"
#include "app/room/CCameraState.h"
#include "app/room/CKeyframePictures.h"
#include "app/ziruruz/CStripPictures.h"
#include "app/room/CZiruruzValues.h"
#include "app/shell/CVTMainWnd.h"
#include "app/ziruruz/CZiruruzRoom.h"
#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "platform/CProfile.h"
#include "project/C3DEffectArray.h"
#include "project/CPoseReader.h"
#include "model/C3DObject.h"
#include "render/qt/C3DWindow.h"
#include <QTest>
#include "skin/CScriptedPrompts.h"
#include "skin/CTButton.h"
#include "skin/CTMessageTarget.h"
#include "skin/CTSlider.h"
#include "skin/CTStatic.h"
#include "skin/CTXYSlider.h"
#include "tests/app/AppTestUtil.h"
#include "tests/app/TwiceMeasure.h"
#include "tests/skin/DialogTestSkin.h"
#include "tests/video/VideoTestHead.h"

namespace {

class ZiruruzRoomTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A profile of this test process's own: the mail test switches the
        // mail route in it while other tests run beside it in parallel.
        setenv("XDG_CONFIG_HOME", apptest::Scratch("config").c_str(), 1);
        QFile::remove(CProfile::FilePath(CProfile::ApplicationTitle));
        auto file = std::make_unique<CXRFile>();
        ASSERT_EQ(file->Open(VT_BINARY_DIR "/app/VTPlus.xrf"), CXRFile::Ok) << "the program's container";
        std::string why;
        ASSERT_TRUE(m_head.Build(why)) << why;
        m_head.project.GetEffectArray().ClearAll();
        m_prompts = new CScriptedPrompts;
        m_previous = CUiPrompts::Install(std::unique_ptr<CUiPrompts>(m_prompts));
        m_settings.gui.playVideo = 0;
        m_settings.gui.playSound = 0;
        CZiruruzValues::Shared().InitialiseOnce();
        CZiruruzValues::Shared().ResetEffects();
        CCameraState::Shared().Reset();
        m_wnd = std::make_unique<CVTMainWnd>(std::move(file), &m_head.project, &m_settings);
        ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
        m_room = dynamic_cast<CZiruruzRoom*>(m_wnd->Room());
        ASSERT_TRUE(m_room);
        ASSERT_FALSE(m_room->IsPlainFrame());
        m_room->ShowProject();
        // The room decides its tools from the object it finds when made.
        ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
        m_room = dynamic_cast<CZiruruzRoom*>(m_wnd->Room());
        ASSERT_TRUE(m_room && View()->HasGeometry());
    }
    void TearDown() override
    {
        m_wnd.reset();
        CUiPrompts::Install(std::move(m_previous));
    }

    C3DWindow* View() { return m_wnd->View3D(); }
    void Command(int id) { CTMessageTarget::SendCommand(m_room, id, CTMessageTarget::kClicked, m_room->Control(id)); }
    void Click(int id)
    {
        auto* button = dynamic_cast<CTButton*>(m_room->Control(id));
        ASSERT_TRUE(button) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->ClickSelf();
    }
    void Slide(int value)
    {
        ASSERT_EQ(m_room->EffectSlider()->SetPos(value, true), 0);
        CTMessageTarget::SendSliderChanged(m_room, m_room->EffectSlider());
    }
    bool Enabled(int id) { return m_room->Control(id) && m_room->Control(id)->isEnabled(); }
    std::vector<Vektor_3> Positions(const C3DObject& object)
    {
        std::vector<Vektor_3> out;
        const auto& vertices = object.ModelVertices();
        for (size_t i = 0; i < vertices.GetSize(); ++i)
            out.push_back(vertices[i].position);
        return out;
    }

    VideoTestHead m_head;
    CAppSettings m_settings;
    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CUiPrompts> m_previous;
    std::unique_ptr<CVTMainWnd> m_wnd;
    CZiruruzRoom* m_room = nullptr;
};

} // namespace

TEST_F(ZiruruzRoomTest, EffectButtonsFollowTheirSet)
{
    struct Case {
        int set, button, id, effect;
    } cases[] = {
        { 1, 1, 40100, 1 }, { 1, 10, 40145, 10 }, { 2, 3, 40111, 13 }, { 2, 10, 40146, 20 },
        { 3, 1, 40102, 21 }, { 3, 4, 40117, 24 }, { 3, 10, 40147, 30 },
    };
    CZiruruzValues& values = CZiruruzValues::Shared();
    for (int e = 0; e < 30; ++e)
        values.amounts[size_t(e)] = e + 1;  // a distinct amount per effect
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " button " << c.button);
        EXPECT_EQ(CZiruruzRoom::EffectButtonId(c.button, c.set), c.id);
        int button = 0, set = 0;
        ASSERT_TRUE(CZiruruzRoom::DecodeEffectId(c.id, button, set));
        EXPECT_EQ(button, c.button);
        EXPECT_EQ(set, c.set);
        Click(CZiruruzRoom::kSet1 + c.set - 1);
        EXPECT_EQ(m_room->EffectButton(c.button)->ControlId(), c.id);
        Click(c.id);
        EXPECT_EQ(values.effect, c.effect);
        EXPECT_EQ(m_room->EffectSlider()->GetPos(), c.effect);  // that effect's remembered amount
        EXPECT_EQ(View()->Object()->EffectAmount(), c.effect);
    }
    int button = 0, set = 0;
    EXPECT_FALSE(CZiruruzRoom::DecodeEffectId(40103, button, set));  // between two buttons' ids
    EXPECT_FALSE(CZiruruzRoom::DecodeEffectId(40150, button, set));
}

TEST_F(ZiruruzRoomTest, SwitchingSetsHoldsTheEffectOnlyInItsOwnSet)
{
    auto held = [&] {
        std::vector<int> buttons;
        for (int k = 1; k <= 10; ++k)
            if (m_room->EffectButton(k)->IsHeld())
                buttons.push_back(k);
        return buttons;
    };
    Click(CZiruruzRoom::EffectButtonId(3, 1));
    EXPECT_EQ(held(), std::vector<int> { 3 });
    Click(CZiruruzRoom::kSet2);
    EXPECT_TRUE(held().empty());
    EXPECT_EQ(CZiruruzValues::Shared().effect, 3);  // the effect stays
    EXPECT_TRUE(dynamic_cast<CTButton*>(m_room->Control(CZiruruzRoom::kSet2))->IsHeld());
    EXPECT_FALSE(dynamic_cast<CTButton*>(m_room->Control(CZiruruzRoom::kSet1))->IsHeld());
    Click(CZiruruzRoom::kSet1);
    EXPECT_EQ(held(), std::vector<int> { 3 });
    // The choice survives a room switch.
    Click(CZiruruzRoom::kSet2);
    ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
    m_room = dynamic_cast<CZiruruzRoom*>(m_wnd->Room());
    EXPECT_TRUE(held().empty());
    EXPECT_EQ(m_room->EffectButton(1)->ControlId(), CZiruruzRoom::EffectButtonId(1, 2));
}

TEST_F(ZiruruzRoomTest, StrengthIsThePercentageOfTheObjectsOwnEffect)
{
    std::string why;
    VideoTestHead reference;
    ASSERT_TRUE(reference.Build(why)) << why;
    C3DObject& own = *reference.project.GetObject();
    own.ResetMorph();
    own.ComputeEffect(4);
    own.ApplyEffectAmount(40);

    Click(CZiruruzRoom::EffectButtonId(5, 1));
    Slide(40);
    EXPECT_EQ(CZiruruzValues::Shared().amounts[4], 40);
    EXPECT_TRUE(m_head.project.IsModified());
    const std::vector<Vektor_3> room = Positions(*View()->Object()), expected = Positions(own);
    ASSERT_EQ(room.size(), expected.size());
    double worst = 0;
    for (size_t i = 0; i < room.size(); ++i)
        worst = std::max({ worst, double(std::fabs(room[i].x - expected[i].x)),
                           double(std::fabs(room[i].y - expected[i].y)), double(std::fabs(room[i].z - expected[i].z)) });
    EXPECT_LT(worst, 1e-3);

    // A light preset's slider sets only the light's strength.
    Click(CZiruruzRoom::kSet3);
    Click(CZiruruzRoom::EffectButtonId(4, 3));
    Slide(60);
    C3DLights lights;
    lights.SetLightPreset(3, 60);
    ASSERT_EQ(View()->Lights().GetCount(), lights.GetCount());
    EXPECT_EQ(std::memcmp(&View()->Lights()[0], &lights[0], sizeof(Light)), 0);
    const std::vector<Vektor_3> after = Positions(*View()->Object());
    ASSERT_EQ(after.size(), room.size());
    EXPECT_EQ(std::memcmp(after.data(), room.data(), room.size() * sizeof(Vektor_3)), 0);
}

TEST_F(ZiruruzRoomTest, StoringAtSlotSixteenKeepsTheCursorThere)
{
    EXPECT_FALSE(Enabled(CZiruruzRoom::kScrollLeft));
    for (int i = 1; i < 16; ++i)
        Click(CZiruruzRoom::kScrollRight);
    EXPECT_EQ(CZiruruzValues::Shared().slot, 16);
    EXPECT_FALSE(Enabled(CZiruruzRoom::kScrollRight));
    Click(CZiruruzRoom::EffectButtonId(2, 1));
    Slide(70);
    Click(CZiruruzRoom::kFilmOut);
    const C3DEffectArray& strip = m_head.project.GetEffectArray();
    EXPECT_TRUE(strip.IsFilled(16));
    EXPECT_EQ(strip.CountKeyframes(), 1);
    EXPECT_FALSE(strip.GetThumbnail(16)->IsEmpty());
    EXPECT_EQ(CZiruruzValues::Shared().slot, 16);
    EXPECT_FALSE(Enabled(CZiruruzRoom::kPlay));  // one keyframe cannot play
    // Deleting it empties the slot and its thumbnail.
    Click(CZiruruzRoom::kFilmDelete);
    EXPECT_FALSE(strip.IsFilled(16));
}

TEST_F(ZiruruzRoomTest, StopShowsTheHighestFilledSlot)
{
    Click(CZiruruzRoom::kScrollRight);  // slot 2
    Click(CZiruruzRoom::EffectButtonId(1, 1));
    Slide(20);
    Click(CZiruruzRoom::kFilmOut);      // slot 2 stored, cursor at 3
    Click(CZiruruzRoom::kScrollRight);
    Click(CZiruruzRoom::kScrollRight);  // slot 5
    View()->SetRotationY(35);
    Slide(80);
    Click(CZiruruzRoom::kFilmOut);      // slot 5 stored
    for (int i = 0; i < 5; ++i)
        Click(CZiruruzRoom::kScrollLeft);
    EXPECT_EQ(CZiruruzValues::Shared().slot, 1);
    Slide(5);
    View()->SetRotationY(-10);

    ASSERT_TRUE(Enabled(CZiruruzRoom::kPlay));
    Click(CZiruruzRoom::kPlay);
    EXPECT_TRUE(m_room->IsPlaying());
    EXPECT_TRUE(View()->IsPlaying());
    EXPECT_EQ(View()->Steps(), 50);  // the speed slider's start value
    EXPECT_FALSE(CZiruruzValues::Shared().idle);
    for (int id : { int(CZiruruzRoom::kEffectSlider), CZiruruzRoom::EffectButtonId(1, 1), int(CZiruruzRoom::kSet2),
                    int(CZiruruzRoom::kFilmOut), int(CZiruruzRoom::kFile), int(CVTRoom::kToHead), int(CZiruruzRoom::kReset) })
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(CVTRoom::kClose));
    View()->Tick();
    Click(CZiruruzRoom::kPlay);
    EXPECT_FALSE(m_room->IsPlaying());
    EXPECT_FALSE(View()->IsPlaying());
    EXPECT_NEAR(View()->Camera().RotationY(), 35, 1e-4);  // slot 5, not the cursor's slot 1
    EXPECT_EQ(m_room->EffectSlider()->GetPos(), 80);
    EXPECT_EQ(View()->Object()->EffectAmount(), 80);
    EXPECT_TRUE(Enabled(CVTRoom::kToHead));
    EXPECT_TRUE(Enabled(CZiruruzRoom::kEffectSlider));
    EXPECT_FALSE(Enabled(CZiruruzRoom::kScrollLeft));  // the cursor limits hold again
}

TEST_F(ZiruruzRoomTest, VideoExportWritesKTimesSFrames)
{
    const std::string path = apptest::Scratch("room.avi");
    std::filesystem::remove(path);
    Click(CZiruruzRoom::kFilmOut);
    View()->SetRotationY(30);
    Click(CZiruruzRoom::kFilmOut);
    ASSERT_EQ(m_room->FpsSlider()->SetPos(5, false), 0);
    m_settings.video.export_.width = 160;
    m_settings.video.export_.height = 120;
    m_prompts->AnswerFile(QString::fromStdString(path));
    Command(CZiruruzRoom::kWriteVideo);
    EXPECT_TRUE(m_prompts->Messages().empty());
    const auto probe = Probe(path);
    ASSERT_FALSE(probe.empty()) << "no video at " << path;
    EXPECT_EQ(probe.at("nb_read_frames"), "10");  // 2 keyframes x 5 steps
    EXPECT_TRUE(Enabled(CZiruruzRoom::kFilmOut));
}

TEST_F(ZiruruzRoomTest, VrmlExportWritesTheWorldAndRemembersThePath)
{
    const std::string path = apptest::Scratch("head.wrl");
    std::filesystem::remove(path);
    m_prompts->AnswerFile(QString::fromStdString(path));
    Command(CZiruruzRoom::kSaveVrml);
    QFile world(QString::fromStdString(path));
    ASSERT_TRUE(world.open(QIODevice::ReadOnly));
    const QByteArray head = world.read(2);
    EXPECT_EQ(head, QByteArray("\x1f\x8b", 2));  // gzip
    EXPECT_EQ(m_settings.current.saveVRMLPath, QString::fromStdString(path));
    // Cancelling keeps the remembered path.
    m_prompts->AnswerFile(QString());
    Command(CZiruruzRoom::kSaveVrml);
    EXPECT_EQ(m_settings.current.saveVRMLPath, QString::fromStdString(path));
    // An untitled project proposes "head", a compressed world its two suffixes.
    EXPECT_EQ(m_prompts->FileChoices().back().fileName, QStringLiteral("head.wrl.gz"));
    EXPECT_EQ(m_prompts->FileChoices().back().directory, QFileInfo(QString::fromStdString(path)).absolutePath());
}

// The mail commands go through the configured route: here the desktop's
// mail program (a stand-in on PATH that records what it was given).
TEST_F(ZiruruzRoomTest, MailCommandsHandThePictureAndTheWorldToTheMailRoute)
{
    namespace fs = std::filesystem;
    const fs::path dir = apptest::Scratch("roommail");
    fs::create_directories(dir);
    const fs::path log = dir / "args.txt";
    const fs::path script = dir / "xdg-email";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << log.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    const std::string oldPath = getenv("PATH");
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    setenv("XDG_CACHE_HOME", apptest::Scratch("roommail-cache").c_str(), 1);
    CProfile().WriteProfileInt(QStringLiteral("E-Mail"), QStringLiteral("UseMAPI"), 1);

    struct Case {
        int command;
        const char* name;
        std::string magic;
    };
    // Attachments are named after the project ("head" while it has no name).
    for (const Case& c : { Case { CZiruruzRoom::kMailImage, "head.jpg", std::string("\xff\xd8", 2) },
                           Case { CZiruruzRoom::kMailVrml, "head.wrl.gz", std::string("\x1f\x8b", 2) } }) {
        SCOPED_TRACE(c.name);
        fs::remove(log);
        Command(c.command);
        std::ifstream in(log);
        std::vector<std::string> args;
        for (std::string line; std::getline(in, line);)
            args.push_back(line);
        ASSERT_FALSE(args.empty()) << "the mail program was not called";
        const fs::path attached = args.back();
        EXPECT_EQ(attached.filename(), c.name);
        std::ifstream file(attached, std::ios::binary);
        std::string head(2, '\0');
        file.read(head.data(), 2);
        EXPECT_EQ(head, c.magic);
    }
    EXPECT_EQ(m_prompts->Unexpected(), 0);
    CProfile().WriteProfileInt(QStringLiteral("E-Mail"), QStringLiteral("UseMAPI"), 0);
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(ZiruruzRoomTest, StillImageChecksAndReports)
{
    m_settings.current.fileResX = 320;
    m_settings.current.fileResY = 240;
    const std::string good = apptest::Scratch("still.png");
    std::filesystem::remove(good);
    m_prompts->AnswerFile(QString::fromStdString(good));
    Command(CZiruruzRoom::kSaveImage);
    ASSERT_TRUE(m_prompts->Messages().empty()) << m_prompts->Messages()[0].message.textKey.toStdString();
    EXPECT_EQ(QImage(QString::fromStdString(good)).size(), QSize(320, 240));

    const std::string dir = apptest::Scratch("readonly");
    std::filesystem::create_directories(dir);
    ::chmod(dir.c_str(), 0555);
    std::string target = dir + "/still.jpg";
    if (::access(dir.c_str(), W_OK) == 0)
        target = "/proc/self/still.jpg";  // the superuser writes anywhere else
    m_prompts->AnswerFile(QString::fromStdString(target));
    Command(CZiruruzRoom::kSaveImage);
    ::chmod(dir.c_str(), 0755);
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.dialog, QStringLiteral("ErrorDlg"));
    EXPECT_EQ(m_prompts->Messages()[0].message.textKey, QStringLiteral("ERROR_WRITE_PROTECT"));  // code 19
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ZiruruzRoomTest, PrintGoesToThePrinterAndReportsARefusal)
{
    const std::string pdf = apptest::Scratch("room.pdf");
    std::filesystem::remove(pdf);
    m_prompts->AnswerPrinter(true, QString::fromStdString(pdf));
    Click(CZiruruzRoom::kPrint);
    EXPECT_TRUE(m_prompts->Messages().empty());
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    // A printer that cannot start the document (a PDF in a missing folder).
    m_prompts->AnswerPrinter(true, QString::fromStdString(apptest::Scratch("missing/dir/room.pdf")));
    Click(CZiruruzRoom::kPrint);
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.textKey, QStringLiteral("Unknown Printer Error"));
    std::string text;
    EXPECT_EQ(m_wnd->File()->LoadText("Unknown Printer Error", text), CXRFile::Ok);
}

TEST_F(ZiruruzRoomTest, ResetBringsCameraAndEffectsBack)
{
    Click(CZiruruzRoom::kSet2);
    Click(CZiruruzRoom::EffectButtonId(6, 2));
    Slide(50);
    auto* move = dynamic_cast<CTXYSlider*>(m_room->Control(CCameraControls::kMoveId));
    ASSERT_TRUE(move);
    move->SetX(120);
    CTMessageTarget::SendXYChanged(m_room, move);
    EXPECT_EQ(CCameraState::Shared().panX, 120);
    Click(CZiruruzRoom::kReset);
    const CZiruruzValues& values = CZiruruzValues::Shared();
    EXPECT_EQ(values.effect, 1);
    EXPECT_EQ(values.effectSet, 1);
    EXPECT_EQ(values.amounts[15], 0);
    EXPECT_EQ(CCameraState::Shared().panX, 0);
    EXPECT_EQ(CCameraState::Shared().distance, 2600);
    EXPECT_TRUE(m_room->EffectButton(1)->IsHeld());
    EXPECT_EQ(m_room->EffectSlider()->GetPos(), 0);
    EXPECT_EQ(dynamic_cast<CTXYSlider*>(m_room->Control(CCameraControls::kDistanceId))->GetY(), 2600);
}

// A drag in the 3D view turns the head and the round Turn control with it;
// the zoom control brings the head nearer when dragged up; a double click
// in the view resets the camera and the controls.
TEST_F(ZiruruzRoomTest, TheViewAndTheCameraControlsMoveTogether)
{
    m_wnd->show();
    auto* rotate = dynamic_cast<CTXYSlider*>(m_room->Control(CCameraControls::kRotateId));
    auto* distance = dynamic_cast<CTXYSlider*>(m_room->Control(CCameraControls::kDistanceId));
    ASSERT_TRUE(rotate && distance);
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    QTest::mouseMove(View(), QPoint(110, 190));
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 190));
    EXPECT_EQ(CCameraState::Shared().rotationY, -20);
    EXPECT_EQ(CCameraState::Shared().rotationX, 20);
    EXPECT_EQ(rotate->GetX(), -20);
    EXPECT_EQ(rotate->GetY(), 20);

    const QPoint middle = distance->rect().center();
    QTest::mousePress(distance, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(distance, middle - QPoint(0, 100));
    QTest::mouseRelease(distance, Qt::LeftButton, Qt::NoModifier, middle - QPoint(0, 100));
    EXPECT_EQ(CCameraState::Shared().distance, 2500);
    EXPECT_NEAR(View()->Camera().Position().z, 2500, 0.5);

    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_EQ(CCameraState::Shared().rotationY, 0);
    EXPECT_EQ(CCameraState::Shared().distance, 2600);
    EXPECT_EQ(rotate->GetX(), 0);
    EXPECT_EQ(distance->GetY(), 2600);
    EXPECT_EQ(View()->Camera().RotationY(), 0);
}

TEST_F(ZiruruzRoomTest, RecallingAKeyframeShowsItsEffectLightAndStrength)
{
    Click(CZiruruzRoom::EffectButtonId(3, 1));  // effect 3
    Slide(40);
    Click(CZiruruzRoom::kSet3);
    Click(CZiruruzRoom::EffectButtonId(2, 3));  // light preset 2 (effect 22)
    Slide(60);
    Click(CZiruruzRoom::kFilmOut);              // slot 1
    Click(CZiruruzRoom::kReset);                // controls and head back to none
    CZiruruzValues& values = CZiruruzValues::Shared();
    ASSERT_TRUE(values.AllAmountsZero());
    Click(CZiruruzRoom::kScrollLeft);
    ASSERT_EQ(values.slot, 1);
    Click(CZiruruzRoom::kFilmIn);
    // The strongest shape effect is the one shown; the light keeps its strength.
    EXPECT_EQ(values.effect, 3);
    EXPECT_EQ(values.effectSet, 1);
    EXPECT_EQ(values.amounts[2], 40);
    EXPECT_EQ(values.amounts[21], 60);
    EXPECT_EQ(m_room->EffectSlider()->GetPos(), 40);
    EXPECT_TRUE(m_room->EffectButton(3)->IsHeld());
    EXPECT_EQ(View()->Object()->EffectAmount(), 40);
    // The slider then moves that effect from where the keyframe left it.
    Slide(50);
    CPose pose;
    ASSERT_TRUE(CPoseReader::ReadShape(*View()->Object(), pose));
    EXPECT_EQ(pose.Amount(2), 50);
}

TEST_F(ZiruruzRoomTest, AReopenedProjectShowsItsEffectInTheControls)
{
    Click(CZiruruzRoom::EffectButtonId(5, 1));
    Slide(70);
    const std::string path = apptest::Scratch("reopened.vtp");
    ASSERT_TRUE(m_head.project.Save(path));
    // Opened again as the Head room opens a project: the values start over.
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    CZiruruzValues::Shared().ResetEffects();
    ASSERT_TRUE(m_wnd->Room()->OpenProject(QString::fromStdString(path)));
    ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
    m_room = dynamic_cast<CZiruruzRoom*>(m_wnd->Room());
    ASSERT_TRUE(m_room);
    EXPECT_EQ(CZiruruzValues::Shared().effect, 5);
    EXPECT_EQ(m_room->EffectSlider()->GetPos(), 70);
    EXPECT_TRUE(m_room->EffectButton(5)->IsHeld());
}

TEST_F(ZiruruzRoomTest, PlayMovesTheHeadOnThePlaybackClockInAFreshSession)
{
    // A session that opened no project: the head was built in the Head
    // room, which hands the 3D window the head but not the strip.
    m_wnd.reset();
    auto file = std::make_unique<CXRFile>();
    ASSERT_EQ(file->Open(VT_BINARY_DIR "/app/VTPlus.xrf"), CXRFile::Ok);
    m_wnd = std::make_unique<CVTMainWnd>(std::move(file), &m_head.project, &m_settings);
    ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    View()->SetObject(m_head.project.GetObject());
    View()->SetTexture(*m_head.project.GetTexture());
    ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
    m_room = dynamic_cast<CZiruruzRoom*>(m_wnd->Room());
    ASSERT_TRUE(m_room);
    m_wnd->show();
    Click(CZiruruzRoom::kFilmOut);  // slot 1 as built
    View()->SetRotationY(60);
    Click(CZiruruzRoom::kFilmOut);  // slot 2 turned
    ASSERT_TRUE(Enabled(CZiruruzRoom::kPlay));
    Click(CZiruruzRoom::kPlay);
    // Frames come from the window's own clock: the camera turns between
    // the two keyframes, through angles that are neither.
    std::vector<float> seen;
    skintest::WaitUntil([&] {
        const float turn = View()->Camera().RotationY();
        if (seen.empty() || seen.back() != turn)
            seen.push_back(turn);
        return seen.size() >= 4;
    }, 10000);
    Click(CZiruruzRoom::kPlay);
    ASSERT_GE(seen.size(), 4u) << "playback did not move";
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float t) { return t > 0.5f && t < 59.5f; }));
}

namespace {

std::vector<uint8_t> Bytes(const CKXDib& picture)
{
    const uint8_t* bits = picture.GetBits();
    return bits ? std::vector<uint8_t>(bits, bits + picture.GetImageSize()) : std::vector<uint8_t>();
}

} // namespace

// At the screen's ratio the strip shows each keyframe drawn again at that
// many times the stored picture's size (at 1x the stored picture itself);
// the view, the stored pictures and the project as written stay as they
// were. ctest runs this at 2x too.
TEST_F(ZiruruzRoomTest, FilmStripShowsKeyframesAtTheScreensPixels)
{
    Click(CZiruruzRoom::EffectButtonId(2, 1));
    Slide(70);
    Click(CZiruruzRoom::kFilmOut);  // slot 1, the cursor on to 2
    View()->SetRotationY(30);
    Click(CZiruruzRoom::kFilmOut);  // slot 2, turned
    C3DEffectArray& strip = m_head.project.GetEffectArray();
    const std::vector<uint8_t> stored[2] = { Bytes(*strip.GetThumbnail(1)), Bytes(*strip.GetThumbnail(2)) };
    const std::vector<Vektor_3> shape = Positions(*View()->Object());
    const float turn = View()->Camera().RotationY();
    Click(CZiruruzRoom::kScrollLeft);
    Click(CZiruruzRoom::kScrollLeft);  // slot 1 in the middle, slot 2 on its right

    const double ratio = m_room->SkinScale();
    for (const auto& [id, slot] : { std::pair(int(CZiruruzRoom::kPreviewMiddle), 1),
                                    std::pair(int(CZiruruzRoom::kPreviewRight), 2) }) {
        SCOPED_TRACE(testing::Message() << "slot " << slot << " at " << ratio << "x");
        const auto* label = dynamic_cast<const CTStatic*>(m_room->Control(id));
        ASSERT_TRUE(label && label->Image());
        const CKXDib& shown = *label->Image();
        const CKXDib& kept = *strip.GetThumbnail(slot);
        ASSERT_EQ(kept.GetWidth(), CKeyframePictures::kWidth);
        ASSERT_EQ(kept.GetHeight(), CKeyframePictures::kHeight);
        if (ratio <= 1.0) {
            EXPECT_EQ(Bytes(shown), Bytes(kept));
            continue;
        }
        EXPECT_EQ(shown.GetWidth(), std::lround(CKeyframePictures::kWidth * ratio));
        EXPECT_EQ(shown.GetHeight(), std::lround(CKeyframePictures::kHeight * ratio));
        // The keyframe's pose drawn at that size, not the stored picture
        // enlarged.
        CKXDib drawn;
        ASSERT_TRUE(drawn.Create(shown.GetWidth(), shown.GetHeight(), 32));
        ASSERT_TRUE(CKeyframePictures::DrawPose(*View(), strip, slot, drawn));
        EXPECT_EQ(Bytes(shown), Bytes(drawn));
        if (ratio == 2.0) {
            const apptest::TwiceMeasure m = apptest::MeasureTwice(CDibPainter::ToQImage(shown, false),
                                                                  CDibPainter::ToQImage(kept, false));
            EXPECT_GT(m.edges, 200);
            EXPECT_GT(m.drawnShare, 0.5) << "an enlargement of the stored picture";
            EXPECT_LT(m.meanDifference, 8.0) << "not the keyframe's pose";
        }
    }
    // On a screen of another ratio the strip is drawn for that screen.
    m_room->Rescale(ratio + 1);
    const auto* middle = dynamic_cast<const CTStatic*>(m_room->Control(CZiruruzRoom::kPreviewMiddle));
    ASSERT_TRUE(middle && middle->Image());
    EXPECT_EQ(middle->Image()->GetWidth(), std::lround(CKeyframePictures::kWidth * (ratio + 1)));
    m_room->Rescale(ratio);
    // Drawing the poses for the screen left the head, the view and the
    // stored pictures as they were.
    const std::vector<Vektor_3> after = Positions(*View()->Object());
    ASSERT_EQ(after.size(), shape.size());
    EXPECT_EQ(std::memcmp(after.data(), shape.data(), shape.size() * sizeof(Vektor_3)), 0);
    EXPECT_EQ(View()->Camera().RotationY(), turn);
    EXPECT_EQ(Bytes(*strip.GetThumbnail(1)), stored[0]);
    EXPECT_EQ(Bytes(*strip.GetThumbnail(2)), stored[1]);
    // The project is written with the stored pictures as they are.
    std::vector<uint8_t> file;
    ASSERT_TRUE(m_head.project.SaveToMemory(file));
    CFaceProject reread;
    ASSERT_TRUE(reread.LoadFromMemory(file.data(), file.size()));
    for (int slot : { 1, 2 }) {
        const CKXDib& thumbnail = *reread.GetEffectArray().GetThumbnail(slot);
        EXPECT_EQ(thumbnail.GetWidth(), CKeyframePictures::kWidth);
        EXPECT_EQ(thumbnail.GetHeight(), CKeyframePictures::kHeight);
        EXPECT_EQ(Bytes(thumbnail), stored[slot - 1]) << "slot " << slot;
    }
}

// The strip's pictures for the screen: the stored one at 1x or without a
// head; at other ratios the pose drawn at that size, kept while the stored
// picture and the head stay, drawn again when a new keyframe replaces it.
TEST_F(ZiruruzRoomTest, StripPicturesFollowTheRatioAndTheStoredPictures)
{
    Click(CZiruruzRoom::EffectButtonId(2, 1));
    Slide(70);
    Click(CZiruruzRoom::kFilmOut);  // slot 1
    C3DEffectArray& strip = m_head.project.GetEffectArray();
    const std::vector<uint8_t> stored = Bytes(*strip.GetThumbnail(1));
    CStripPictures pictures;
    const struct {
        double ratio;
        int width, height;
    } cases[] = { { 1.0, 113, 82 }, { 1.25, 141, 103 }, { 1.5, 170, 123 }, { 2.0, 226, 164 }, { 3.0, 339, 246 } };
    for (const auto& c : cases) {
        pictures.SetScale(c.ratio);
        const std::unique_ptr<CKXDib> picture = pictures.Picture(View(), strip, 1);
        ASSERT_TRUE(picture) << c.ratio;
        EXPECT_EQ(picture->GetWidth(), c.width) << c.ratio;
        EXPECT_EQ(picture->GetHeight(), c.height) << c.ratio;
        if (c.ratio == 1.0) {
            EXPECT_EQ(Bytes(*picture), stored);
        }
        // Without a head only the stored picture can be shown.
        const std::unique_ptr<CKXDib> without = pictures.Picture(nullptr, strip, 1);
        ASSERT_TRUE(without);
        EXPECT_EQ(Bytes(*without), stored) << c.ratio;
    }
    EXPECT_EQ(pictures.Picture(View(), strip, 3), nullptr) << "a slot never filled has no picture";

    // A new keyframe in slot 1: its picture is drawn again, the same as a
    // fresh strip draws it.
    pictures.SetScale(2.0);
    const std::vector<uint8_t> first = Bytes(*pictures.Picture(View(), strip, 1));
    Click(CZiruruzRoom::kScrollLeft);
    View()->SetRotationY(45);
    Click(CZiruruzRoom::kFilmOut);
    ASSERT_NE(Bytes(*strip.GetThumbnail(1)), stored);
    const std::vector<uint8_t> second = Bytes(*pictures.Picture(View(), strip, 1));
    EXPECT_NE(second, first);
    CStripPictures fresh;
    fresh.SetScale(2.0);
    EXPECT_EQ(Bytes(*fresh.Picture(View(), strip, 1)), second);
    // A cleared slot shows what the strip keeps for it.
    Click(CZiruruzRoom::kScrollLeft);
    Click(CZiruruzRoom::kFilmDelete);
    const std::unique_ptr<CKXDib> cleared = pictures.Picture(View(), strip, 1);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(Bytes(*cleared), Bytes(*strip.GetThumbnail(1)));
}
