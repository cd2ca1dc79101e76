// SPDX-License-Identifier: GPL-3.0-or-later
// The Head room driven by control id: enabling, building (lock, failure,
// hints untouched), loading (failure keeps the project), recent files,
// camera reset.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <QFileInfo>
#include <functional>
#include <fstream>
#include <vector>
#include <sstream>

#include "app/settings/CAppSettings.h"
#include "app/room/CCameraState.h"
#include "app/head/CHeadRoom.h"
#include "app/settings/CRecentFiles.h"
#include "app/shell/CVTMainWnd.h"
#include "app/hints/CHintDlg.h"
#include "app/shell/CRoomTable.h"
#include "skin/CTRootWnd.h"
#include "face/CEarHint.h"
#include "face/CHeadBuild.h"
#include "face/CNoseHint.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "project/C3DEffectArray.h"
#include "project/CPoseReader.h"
#include "project/CFaceProject.h"
#include "project/ProjectBuildInput.h"
#include "model/CVArray.h"
#include "render/qt/C3DWindow.h"
#include "skin/CScriptedPrompts.h"
#include "skin/CTProgress.h"
#include "skin/CTXYSlider.h"
#include "tests/headroom/HeadRoomTestUtil.h"
#include "tests/headroom/PhotoAnsweringRoom.h"

namespace {

// A Head room whose hints dialog is answered by the test: the dialog's
// face is made, the test's edit runs on it, and the answer is returned.
class ScriptedHintsRoom : public PhotoAnsweringRoom {
public:
    using PhotoAnsweringRoom::PhotoAnsweringRoom;
    // The test's change to the dialog, run after its face is made; when empty, the dialog is
    // answered as it was opened.
    std::function<void(CHintDlg&)> edit;
    // What RunHintDialog returns after the edit; the tests use 1 for OK and 2 for Cancel.
    int answer = 1;
    // Counts every run of the hints dialog, so a test can check that each command reached it.
    int opened = 0;

protected:
    // Makes the dialog's face from the room's container under a root window that lives only for
    // this call, applies the edit, and returns the scripted answer straight away, with no event
    // loop. If the face cannot be made, 2 is returned, the same value the tests use for Cancel.
    int RunHintDialog(CHintDlg& dialog) override
    {
        ++opened;
        CTRootWnd root;
        if (!dialog.CreateFace(m_context.file, &root))
            return 2;
        if (edit)
            edit(dialog);
        // Takes the dialog off the local root before root is destroyed at return, since Qt deletes
        // an object's children along with it.
        dialog.setParent(nullptr);
        return answer;
    }
};

// Each test gets a new main window over a container built for the test, an empty project, settings
// with video and help dialogs off, scripted prompts in place of the installed ones, and the Head
// room switched in.
class HeadRoomTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The raw pointer is kept for scripting answers while ownership passes to Install; the
        // prompts it replaces are held in m_previous until TearDown.
        m_prompts = new CScriptedPrompts;
        m_previous = CUiPrompts::Install(std::unique_ptr<CUiPrompts>(m_prompts));
        // Video and the two help dialogs are off so that no unscripted prompt appears; a test that
        // wants the hints help turns its flag back on.
        m_settings.gui.playVideo = 0;
        m_settings.gui.showHelpHelpDlg = 0;
        m_settings.gui.showSetHintsHelpDlg = 0;
        m_project.New(0);
        // Null when the container tool failed or its output could not be opened, which stops the
        // test here.
        auto file = headtest::MakeContainer();
        ASSERT_TRUE(file);
        m_wnd = std::make_unique<CVTMainWnd>(std::move(file), &m_project, &m_settings);
        m_wnd->SetRecentFiles(&m_recent);
        PhotoAnsweringRoom::Install(*m_wnd);
        ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    }
    void TearDown() override
    {
        // The window goes first, while the scripted prompts are still installed, and only then are
        // the previous prompts put back.
        m_wnd.reset();
        CUiPrompts::Install(std::move(m_previous));
    }
    // The cast holds only while the current room is the Head room, as SetUp and NewRoom leave it.
    CHeadRoom& Room() { return *static_cast<CHeadRoom*>(m_wnd->Room()); }
    // A fresh room (no build lock), as after switching rooms.
    void NewRoom()
    {
        // Switching away and back makes a new Head room, which drops the build lock a build sets,
        // so the next convert command builds again.
        ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
        ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
    }
    // Sends the control id as a click on that control would, with zero and null for the other
    // arguments.
    void Command(int id) { Room().OnTCommand(id, 0, nullptr); }
    void LoadPhotos(bool side = true)
    {
        // Each load command takes its file from the next scripted file answer, so the answer has
        // to be queued before the command.
        m_prompts->AnswerFile(QString::fromStdString(headtest::DataPath("lps_front.png")));
        Command(CHeadRoom::kLoadFront);
        if (side) {
            m_prompts->AnswerFile(QString::fromStdString(headtest::DataPath("lps_profile_left.png")));
            Command(CHeadRoom::kLoadSide);
        }
    }
    // False both when the control is disabled and when the room has no control with that id.
    bool Enabled(int id) { return Room().Control(id) && Room().Control(id)->isEnabled(); }

    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CUiPrompts> m_previous;
    CFaceProject m_project;
    CAppSettings m_settings;
    CRecentFiles m_recent;
    std::unique_ptr<CVTMainWnd> m_wnd;
};

} // namespace

TEST_F(HeadRoomTest, BuildAndHintsNeedBothPhotosCameraNeedsAHead)
{
    EXPECT_FALSE(Enabled(CHeadRoom::kConvert));
    // With the front photo only, the photo is taken but building and hints stay off.
    LoadPhotos(false);
    EXPECT_FALSE(m_project.GetFrontImage()->IsEmpty());
    EXPECT_FALSE(Enabled(CHeadRoom::kConvert));
    EXPECT_FALSE(Enabled(CHeadRoom::kOpenHints));
    LoadPhotos(true);
    EXPECT_TRUE(Enabled(CHeadRoom::kConvert));
    EXPECT_TRUE(Enabled(CHeadRoom::kOpenHints));
    // No head has been built yet, so the camera and reset controls stay off.
    EXPECT_FALSE(Enabled(CHeadRoom::kCameraRotate));
    EXPECT_FALSE(Enabled(CHeadRoom::kReset));
    EXPECT_EQ(m_prompts->Unexpected(), 0);
}

TEST_F(HeadRoomTest, BuildFromTheBundledPhotosFillsTheHeadOnceWithinASecond)
{
    LoadPhotos();
    // With the bundled hints read, convert builds without asking for hints first.
    headtest::ReadHints(m_project);
    Command(CHeadRoom::kConvert);
    ASSERT_TRUE(m_wnd->View3D()->HasGeometry());
    // The face progress control ends the build at 100.
    EXPECT_EQ(static_cast<CTProgress*>(Room().Control(CHeadRoom::kFaceProgress))->GetPos(), 100);
    EXPECT_TRUE(Enabled(CHeadRoom::kCameraRotate));
    EXPECT_TRUE(Enabled(CHeadRoom::kReset));
    EXPECT_TRUE(Enabled(CHeadRoom::kConvert));
    EXPECT_TRUE(Room().IsBuildLocked());
    // A second click within the second builds nothing new.
    C3DObject* first = m_project.GetObject();
    Command(CHeadRoom::kConvert);
    EXPECT_EQ(m_project.GetObject(), first);
    EXPECT_EQ(m_prompts->Unexpected(), 0);
}

TEST_F(HeadRoomTest, NoHintsAskFirstAndNoLeavesTheProjectAlone)
{
    // The hints help is turned on, and no hints are read, so convert asks first.
    m_settings.gui.showSetHintsHelpDlg = 1;
    LoadPhotos();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_project.SaveToMemory(bytes));
    // Cleared here so that the check at the end sees only what the convert command changed.
    m_project.SetModified(0);
    // The hints help dialog is answered No.
    m_prompts->AnswerMessage(IDNO_RESULT, true);
    Command(CHeadRoom::kConvert);
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.dialog, "SetHintHelpDlg");
    EXPECT_FALSE(m_wnd->View3D()->HasGeometry());
    EXPECT_FALSE(m_project.IsModified());
    // Answering the help dialog leaves its flag cleared in the settings.
    EXPECT_EQ(m_settings.gui.showSetHintsHelpDlg, 0);
}

TEST_F(HeadRoomTest, AFailedBuildKeepsTheHeadAndTheKeyframes)
{
    LoadPhotos();
    headtest::ReadHints(m_project);
    Command(CHeadRoom::kConvert);
    ASSERT_TRUE(m_wnd->View3D()->HasGeometry());
    // A keyframe is captured in slot 1 from the built head, the view's camera and its lights.
    m_project.GetEffectArray().Capture(1, m_project.GetObject(), &m_wnd->View3D()->Camera(), &m_wnd->View3D()->Lights());
    ASSERT_TRUE(m_project.GetEffectArray().IsFilled(1));
    C3DObject* head = m_project.GetObject();
    // Photos of nothing but background: no head can be found.
    m_project.GetFrontImage()->FillValue(0xffff00ff);
    m_project.GetSideImage()->FillValue(0xffff00ff);
    // A new room drops the build lock, so the convert below really runs a build.
    NewRoom();
    // The build's failure message is answered OK.
    m_prompts->AnswerMessage(IDOK_RESULT);
    Command(CHeadRoom::kConvert);
    // The project still holds the head from the first build, and the keyframe in slot 1 stays
    // filled.
    EXPECT_EQ(m_project.GetObject(), head);
    EXPECT_TRUE(m_wnd->View3D()->HasGeometry());
    EXPECT_TRUE(m_project.GetEffectArray().IsFilled(1));
    EXPECT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_TRUE(Enabled(CHeadRoom::kConvert));
}

TEST_F(HeadRoomTest, ARebuildCarriesTheKeyframesToTheNewHead)
{
    LoadPhotos();
    headtest::ReadHints(m_project);
    Command(CHeadRoom::kConvert);
    ASSERT_TRUE(m_wnd->View3D()->HasGeometry());
    C3DWindow& view = *m_wnd->View3D();
    C3DEffectArray& strip = m_project.GetEffectArray();
    // The side photo as loaded, and cut: the back of the head (it faces
    // left) painted away, which builds another head with vertices of its
    // own. Each case builds again from the other photo than the head it
    // starts from.
    CKXDib& side = *m_project.GetSideImage();
    // The cut below writes whole 32-bit pixels through uint32_t rows, so the photo must be 32 bits
    // deep.
    ASSERT_EQ(side.GetBitsPerPixel(), 32);
    // A copy of the loaded side photo, so each case starts from it whatever the case before did.
    CKXDib uncut;
    uncut.CopyFrom(side);
    // slot is the strip position; effect and amount shape the head; preset and strength set the
    // lights; turn is the camera's Y rotation.
    struct Pose {
        int slot, effect, amount, preset, strength;
        float turn;
    };
    const struct {
        const char* name;
        std::vector<Pose> poses;
        bool cut;
    } cases[] = {
        { "one keyframe, in the last slot", { { 16, 7, 50, 4, 80, -20.0f } }, true },
        { "two poses with a gap", { { 1, 4, 60, 2, 70, 0.0f }, { 3, 11, 35, 5, 100, 30.0f } }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Poses made as the Ziruruz room makes them: an effect at an
        // amount, a light preset, a camera; and their pictures.
        C3DObject& head = *m_project.GetObject();
        // The strip is emptied, so the keyframe count after the rebuild is exactly this case's
        // poses.
        strip.ClearAll();
        for (const Pose& p : c.poses) {
            // Reset before each effect, so one pose's morph does not carry into the next.
            head.ResetMorph();
            head.ComputeEffect(p.effect);
            head.ApplyEffectAmount(p.amount);
            view.SetLightType(p.preset, p.strength);
            view.Camera().SetRotationY(p.turn);
            strip.Capture(p.slot, &head, &view.Camera(), &view.Lights());
            // A 10 x 10 picture stands in the slot; after the rebuild it must be a quarter of the
            // view's width, which shows it was made again from the new head.
            strip.GetThumbnail(p.slot)->Create(10, 10, 32);  // a picture to be made anew
        }
        // The head is put back to its rest shape before its vertex count is taken.
        head.ResetMorph();
        const size_t oldVertices = head.ModelVertices().GetSize();

        side.CopyFrom(uncut);
        if (c.cut) {
            // Each row from 60% of the width to the right edge is painted over: a width of 500
            // paints columns 300 to 499.
            for (int y = 0; y < side.GetHeight(); ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(side.GetRow(y));
                for (int x = side.GetWidth() * 6 / 10; x < side.GetWidth(); ++x)
                    row[x] = 0xffff00ff;
            }
        }
        // A new room drops the build lock so this convert builds.
        NewRoom();
        Command(CHeadRoom::kConvert);
        // The project must hold a new object; the old one is still reached through head for the
        // count comparison.
        ASSERT_NE(m_project.GetObject(), &head);
        C3DObject& rebuilt = *m_project.GetObject();
        // A different vertex count shows the keyframes cannot simply be reused as stored.
        EXPECT_NE(rebuilt.ModelVertices().GetSize(), oldVertices);
        EXPECT_EQ(m_prompts->Unexpected(), 0);  // nothing to ask: every pose carries
        EXPECT_EQ(strip.CountKeyframes(), int(c.poses.size()));
        for (const Pose& p : c.poses) {
            SCOPED_TRACE(p.slot);
            ASSERT_TRUE(strip.IsFilled(p.slot));
            // Each carried slot's vertex set is resized to the new head's vertex count.
            ASSERT_EQ(strip.GetVertexSet(p.slot)->GetSize(), rebuilt.ModelVertices().GetSize())
                << "the old head's vertices kept";
            CPose pose;
            // The stored shape is read back against the new head, and the effect amount must come
            // out as it was captured.
            ASSERT_TRUE(CPoseReader::ReadShape(rebuilt, *strip.GetVertexSet(p.slot), pose));
            EXPECT_TRUE(pose.ShapeExplained());
            EXPECT_EQ(pose.Amount(p.effect), p.amount);
            ASSERT_TRUE(CPoseReader::ReadLights(*strip.GetLightSet(p.slot), pose));
            EXPECT_EQ(pose.lightPreset, p.preset);
            EXPECT_EQ(pose.lightStrength, p.strength);
            // Entry 1 of the camera set carries the turn in its y.
            EXPECT_FLOAT_EQ((*strip.GetCameraSet(p.slot))[1].y, p.turn);
            // The picture is the new head's, at the strip's size.
            EXPECT_EQ(strip.GetThumbnail(p.slot)->GetWidth(), C3DWindow::kWidth / 4);
        }
        // Carrying the keyframes marks the project modified.
        EXPECT_TRUE(m_project.IsModified());
    }
}

TEST_F(HeadRoomTest, BuildingTwiceLeavesTheHintsAndPhotosWhereTheyWere)
{
    CFaceProject project;
    ASSERT_TRUE(headtest::ReadPhoto(headtest::DataPath("lps_front.png"), *project.GetFrontImage()));
    ASSERT_TRUE(headtest::ReadPhoto(headtest::DataPath("lps_profile_left.png"), *project.GetSideImage()));
    headtest::ReadHints(project);
    // Bands inside each photo, so the build crops the photos to them.
    project.SetFrontBand(20, project.GetFrontImage()->GetHeight() - 10);
    project.SetSideBand(25, project.GetSideImage()->GetHeight() - 5);
    CVertex before;
    ASSERT_TRUE(project.GetNoseHint()->GetPoint(4, before));
    const int height = project.GetFrontImage()->GetHeight();
    // The input is made once and used for both runs, so any change a run made to the project's
    // hints or photos would show in the second.
    const CHeadBuild::Input input = ProjectBuildInput(project, true);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CKXDib texture;
        C3DObject object;
        // Each run builds into its own new texture and object.
        ASSERT_EQ(CHeadBuild().Run(input, texture, object, nullptr), CHeadBuild::kOk);
        CVertex after;
        ASSERT_TRUE(project.GetNoseHint()->GetPoint(4, after));
        // Nose point 4 keeps its front and side heights, and the front photo keeps its height,
        // after each run.
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(after.sideY, before.sideY);
        EXPECT_EQ(project.GetFrontImage()->GetHeight(), height);
    }
}

// BandRect maps a top row and an inclusive bottom row to a row range clamped to the photo.
TEST_F(HeadRoomTest, BandRowsStayInsideThePhoto)
{
    const struct {
        int height, top, bottom, wantTop, wantBottom;
    } cases[] = {
        { 100, -1, -1, 0, 100 }, { 100, 10, 80, 10, 81 }, { 100, 10, 500, 10, 100 },
        { 100, 90, 20, 20, 21 }, { 1, 0, 0, 0, 1 },       { 1, 5, -1, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.top << " " << c.bottom);
        CKXDib photo(8, c.height, 32);
        const CRect band = CHeadBuild::BandRect(photo, c.top, c.bottom);
        EXPECT_EQ(band.top, c.wantTop);
        EXPECT_EQ(band.bottom, c.wantBottom);
    }
    // A photo with no pixels gives an empty band.
    EXPECT_TRUE(CHeadBuild::BandRect(CKXDib(), 0, 10).IsEmpty());
}

TEST_F(HeadRoomTest, AFailedLoadKeepsTheOpenProjectAndItsPath)
{
    LoadPhotos();
    const std::string good = headtest::Scratch("good.vtp");
    ASSERT_TRUE(m_project.Save(good));
    const std::string bad = headtest::Scratch("bad.vtp");
    // A file whose bytes are not a readable project.
    std::ofstream(bad, std::ios::binary) << "KX-VULTO1.30 this is not a project";
    // The load failure message is answered OK.
    m_prompts->AnswerMessage(IDOK_RESULT);
    EXPECT_FALSE(Room().LoadProject(QString::fromStdString(bad)));
    // The failed load leaves the open project's path and its photos as they were.
    EXPECT_EQ(m_project.GetPathName(), good);
    EXPECT_FALSE(m_project.GetFrontImage()->IsEmpty());
    EXPECT_EQ(m_prompts->Messages().size(), 1u);
    // And a good one is taken over whole.
    m_project.New(0);
    EXPECT_TRUE(Room().LoadProject(QString::fromStdString(good)));
    EXPECT_EQ(m_project.GetPathName(), good);
    EXPECT_FALSE(m_project.GetSideImage()->IsEmpty());
}

TEST_F(HeadRoomTest, ARecentFileGoesOnTheListOnlyWhenItOpened)
{
    // The current project path points at a file that does not exist, yet the file menu still lists
    // it as the first recent entry.
    m_settings.current.projectPath = QString::fromStdString(headtest::Scratch("missing.vtp"));
    const auto entries = Room().FileMenuEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().id, int(CHeadRoom::kRecentFirst));
    m_prompts->AnswerMessage(IDOK_RESULT);
    // Opening the missing file fails with one message and adds nothing to the recent list.
    Command(CHeadRoom::kRecentFirst);
    EXPECT_TRUE(m_recent.Files().isEmpty());
    EXPECT_EQ(m_prompts->Messages().size(), 1u);

    LoadPhotos();
    const std::string good = headtest::Scratch("recent.vtp");
    ASSERT_TRUE(m_project.Save(good));
    m_settings.current.projectPath = QString::fromStdString(good);
    // With the file saved, the same entry opens it, and the list then holds that path alone.
    Command(CHeadRoom::kRecentFirst);
    EXPECT_EQ(m_recent.Files(), QStringList { QString::fromStdString(good) });
}

TEST_F(HeadRoomTest, EmptyRecentListAndNoPathShowNoRecentEntries)
{
    m_settings.current.projectPath.clear();
    // With no current path and an empty list, no entry may use an id in the recent range from
    // kRecentFirst up to kRecentFirst plus kSize.
    for (const auto& entry : Room().FileMenuEntries())
        EXPECT_FALSE(entry.id >= CHeadRoom::kRecentFirst && entry.id < CHeadRoom::kRecentFirst + CRecentFiles::kSize);
}

TEST_F(HeadRoomTest, ResetPutsTheDistanceControlAtTheStartDistance)
{
    LoadPhotos();
    headtest::ReadHints(m_project);
    Command(CHeadRoom::kConvert);
    auto* distance = static_cast<CTXYSlider*>(Room().Control(CHeadRoom::kCameraDistance));
    auto* rotate = static_cast<CTXYSlider*>(Room().Control(CHeadRoom::kCameraRotate));
    ASSERT_TRUE(distance && rotate);
    distance->SetY(1000);
    rotate->SetX(300);
    // The distance change is passed to the room as the control would report it.
    Room().OnTXYChanged(0, distance);
    Command(CHeadRoom::kReset);
    // 2600 is the start distance; the turn control returns to 0 in both axes.
    EXPECT_EQ(distance->GetY(), 2600);
    EXPECT_EQ(rotate->GetX(), 0);
    EXPECT_EQ(rotate->GetY(), 0);
}

TEST_F(HeadRoomTest, ANewPhotoMovesTheHintsIntoItAndResetsItsBand)
{
    LoadPhotos();
    headtest::ReadHints(m_project);
    // A band set for the bundled photo, far beyond the rows of the new one.
    m_project.SetFrontBand(30, 400);
    // A much smaller front photo.
    QImage small(64, 64, QImage::Format_ARGB32);
    small.fill(qRgba(200, 150, 120, 255));
    const QString path = QString::fromStdString(headtest::Scratch("small.png"));
    small.save(path, "PNG");
    m_prompts->AnswerFile(path);
    Command(CHeadRoom::kLoadFront);
    // Loading a photo resets the front band to -1 at both ends.
    EXPECT_EQ(m_project.GetFrontBandTop(), -1);
    EXPECT_EQ(m_project.GetFrontBandBottom(), -1);
    float minX, minY, maxX, maxY;
    // The nose hint's front bounds must fall within the new photo's 64 x 64 pixels, from 0 to 63.
    ASSERT_TRUE(m_project.GetNoseHint()->GetBounds(false, minX, minY, maxX, maxY));
    EXPECT_LE(maxX, 63.f);
    EXPECT_LE(maxY, 63.f);
    EXPECT_GE(minX, 0.f) << minX << " " << minY << " " << maxX << " " << maxY;
}

TEST_F(HeadRoomTest, DraggingTheTurnControlTurnsTheCamera)
{
    LoadPhotos();
    headtest::ReadHints(m_project);
    Command(CHeadRoom::kConvert);
    // Shown, so the controls have their sizes and map to screen positions.
    m_wnd->show();
    auto* rotate = static_cast<CTXYSlider*>(Room().Control(CHeadRoom::kCameraRotate));
    ASSERT_TRUE(rotate && rotate->isEnabled());
    const QPoint centre(rotate->width() / 2, rotate->height() / 2);
    // A drag from the control's centre 200 pixels to the right.
    headtest::Press(rotate, Qt::LeftButton, centre);
    headtest::Move(rotate, centre + QPoint(200, 0));
    headtest::Release(rotate, Qt::LeftButton, centre + QPoint(200, 0));
    EXPECT_NE(rotate->GetX(), 0);
    // The shared camera state follows the turn control's X, and reset brings it back to 0.
    EXPECT_EQ(CCameraState::Shared().rotationY, rotate->GetX());
    Command(CHeadRoom::kReset);
    EXPECT_EQ(CCameraState::Shared().rotationY, 0);
}

TEST_F(HeadRoomTest, HintsComeBackOnOkOnlyAndUnchangedHintsStayUnchanged)
{
    LoadPhotos();
    headtest::ReadHints(m_project);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_project.SaveToMemory(bytes));
    ScriptedHintsRoom* room = nullptr;
    // Rooms made from now on are scripted hints rooms; the lambda keeps a pointer to the latest
    // one so the test can script it.
    m_wnd->SetRoomMaker([&room](const CRoomKind&, const CRoomContext& context) -> std::unique_ptr<CVTRoom> {
        auto made = std::make_unique<ScriptedHintsRoom>(context);
        room = made.get();
        return made;
    });
    NewRoom();
    ASSERT_TRUE(room);
    CVertex tip;
    ASSERT_TRUE(m_project.GetNoseHint()->GetPoint(4, tip));

    // Cancel: the edit is dropped.
    room->answer = 2;
    // The nose outline is moved 5 along x, the first field of the vertex.
    room->edit = [](CHintDlg& dlg) { dlg.Nose().Translate(CVertex(5, 0, 0, 0, 0, 0, 0, 0, 0)); };
    room->OnTCommand(CHeadRoom::kOpenHints, 0, nullptr);
    CVertex now;
    ASSERT_TRUE(m_project.GetNoseHint()->GetPoint(4, now));
    // After Cancel, nose point 4 keeps its x.
    EXPECT_EQ(now.x, tip.x);

    // OK without edits: no hint is marked changed.
    room->answer = 1;
    room->edit = nullptr;
    room->OnTCommand(CHeadRoom::kOpenHints, 0, nullptr);
    // OK with no edit marks neither the nose nor the left ear hint changed.
    EXPECT_FALSE(m_project.GetNoseHint()->IsModified());
    EXPECT_FALSE(m_project.GetLeftEarHint()->IsModified());

    // OK after an edit: it arrives.
    room->edit = [](CHintDlg& dlg) { dlg.Nose().Translate(CVertex(5, 0, 0, 0, 0, 0, 0, 0, 0)); };
    room->OnTCommand(CHeadRoom::kOpenHints, 0, nullptr);
    ASSERT_TRUE(m_project.GetNoseHint()->GetPoint(4, now));
    EXPECT_EQ(now.x, tip.x + 5);
    // Each of the three commands opened the dialog once.
    EXPECT_EQ(room->opened, 3);
}

TEST_F(HeadRoomTest, SaveAsWritesTheProjectAndAWrongExtensionIsRefused)
{
    LoadPhotos();
    // A name without the project extension.
    const QString wrong = QString::fromStdString(headtest::Scratch("head.txt2"));
    m_prompts->AnswerFile(wrong);
    // The refusal message is answered OK; the message names the file, and nothing is written.
    m_prompts->AnswerMessage(IDOK_RESULT);
    Command(CHeadRoom::kSaveProjectAs);
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.textKey, "IDS_PROJECT_SAVE_NAME");
    EXPECT_EQ(m_prompts->Messages()[0].message.argument, "head.txt2");
    EXPECT_FALSE(QFileInfo::exists(wrong));

    const QString path = QString::fromStdString(headtest::Scratch("saved.vtp"));
    m_prompts->AnswerFile(path);
    Command(CHeadRoom::kSaveProjectAs);
    EXPECT_TRUE(QFileInfo::exists(path));
    // A successful Save As clears the modified flag, becomes the current path and is the only
    // recent file.
    EXPECT_FALSE(m_project.IsModified());
    EXPECT_EQ(m_settings.current.projectPath, path);
    EXPECT_EQ(m_recent.Files(), QStringList { path });
    // Save now goes to the same file without asking.
    m_project.SetModified(1);
    Command(CHeadRoom::kSaveProject);
    EXPECT_FALSE(m_project.IsModified());
    EXPECT_EQ(m_prompts->Unexpected(), 0);
}

// The head turned, moved and zoomed in the 3D view itself: the room's
// camera and its three round controls follow; a double click resets them.
// The zoom control brings the head nearer when dragged up.
TEST_F(HeadRoomTest, TheViewAndTheRoundControlsMoveTogether)
{
    LoadPhotos();
    headtest::ReadHints(m_project);
    Command(CHeadRoom::kConvert);
    C3DWindow* view = m_wnd->View3D();
    ASSERT_TRUE(view->HasGeometry());
    // Reset first, so the camera starts at no turn, no pan and distance 2600.
    Command(CHeadRoom::kReset);
    m_wnd->show();
    auto* rotate = static_cast<CTXYSlider*>(Room().Control(CHeadRoom::kCameraRotate));
    auto* distance = static_cast<CTXYSlider*>(Room().Control(CHeadRoom::kCameraDistance));
    auto* move = static_cast<CTXYSlider*>(Room().Control(CHeadRoom::kCameraMove));
    ASSERT_TRUE(rotate && distance && move);
    const CCameraState& camera = CCameraState::Shared();

    // A left drag 80 pixels right and 40 up gives a turn of 40 around Y and -20 around X, one unit
    // for every two pixels, and the turn control shows the same.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(view, QPoint(280, 110));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(280, 110));
    EXPECT_EQ(camera.rotationY, 40);
    EXPECT_EQ(camera.rotationX, -20);
    EXPECT_EQ(rotate->GetX(), 40);
    EXPECT_EQ(rotate->GetY(), -20);

    // A right drag 20 pixels right and 20 down pans the camera; the move control shows panX and
    // the negated panY.
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(view, QPoint(220, 170));
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(220, 170));
    EXPECT_GT(camera.panX, 0);
    EXPECT_LT(camera.panY, 0);
    EXPECT_EQ(move->GetX(), camera.panX);
    EXPECT_EQ(move->GetY(), -camera.panY);

    // One wheel notch of 120 up takes the distance from 2600 to 2210, and the distance control
    // follows.
    QWheelEvent wheel(QPointF(226, 165), QPointF(view->mapToGlobal(QPoint(226, 165))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_EQ(camera.distance, 2210);
    EXPECT_EQ(distance->GetY(), 2210);

    // The zoom control: up is nearer.
    const QPoint middle = distance->rect().center();
    QTest::mousePress(distance, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(distance, middle - QPoint(0, 30));
    QTest::mouseRelease(distance, Qt::LeftButton, Qt::NoModifier, middle - QPoint(0, 30));
    EXPECT_EQ(camera.distance, 2180);
    EXPECT_NEAR(view->Camera().Position().z, 2180, 0.5);

    // A double click in the view resets the camera and the controls to no turn, no pan and
    // distance 2600.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(camera.rotationY, 0);
    EXPECT_EQ(camera.panX, 0);
    EXPECT_EQ(camera.distance, 2600);
    EXPECT_EQ(rotate->GetX(), 0);
    EXPECT_EQ(distance->GetY(), 2600);
    EXPECT_NEAR(view->Camera().Position().z, 2600, 0.5);
    EXPECT_EQ(m_prompts->Unexpected(), 0);
}
