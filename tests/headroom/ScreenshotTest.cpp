// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the Head room before and after a build and of the three
// pages of the hints dialog, for a person to look at. Runs only when
// VT_HEAD_XRF names a compiled container with the skin (the pictures go to
// VT_HEAD_SHOTS, else the scratch folder).

#include <gtest/gtest.h>

#include "app/settings/CAppSettings.h"
#include "app/head/CHeadRoom.h"
#include "app/hints/CHintDlg.h"
#include "app/hints/CHintView.h"
#include "app/settings/CRecentFiles.h"
#include "app/shell/CVTMainWnd.h"
#include "face/CNoseHint.h"
#include "project/CFaceProject.h"
#include "skin/CScriptedPrompts.h"
#include "skin/CTRootWnd.h"
#include "skin/CTVTProgress.h"
#include "tests/headroom/HeadRoomTestUtil.h"
#include "tests/headroom/PhotoAnsweringRoom.h"

namespace {

// Builds the path of one picture: the folder named by VT_HEAD_SHOTS when that is set, else the
// test scratch folder, joined by a slash to the given name, e.g. "room-empty.png".
QString ShotPath(const char* name)
{
    const QString dir = qEnvironmentVariableIsSet("VT_HEAD_SHOTS") ? qEnvironmentVariable("VT_HEAD_SHOTS")
                                                                   : QString::fromStdString(headtest::ScratchDir());
    return dir + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

TEST(HeadRoomScreens, RoomAndHintPages)
{
    // Without a compiled container there is no skin to draw, so the test is skipped rather than
    // failed.
    if (!qEnvironmentVariableIsSet("VT_HEAD_XRF"))
        GTEST_SKIP() << "VT_HEAD_XRF is not set";
    auto* prompts = new CScriptedPrompts;
    // The scripted prompts take over so that file and message questions get answers the test sets;
    // the prompts in force before are kept and put back at the end.
    auto previous = CUiPrompts::Install(std::unique_ptr<CUiPrompts>(prompts));
    CAppSettings settings;
    settings.gui.playVideo = 0;
    settings.gui.showHelpHelpDlg = 0;
    settings.gui.showSetHintsHelpDlg = 0;
    CFaceProject project;
    CRecentFiles recent;
    {
        auto file = std::make_unique<CXRFile>();
        ASSERT_EQ(file->Open(qEnvironmentVariable("VT_HEAD_XRF").toStdString()), CXRFile::Ok);
        // The raw pointer is taken before the unique_ptr moves into the window, because the hints
        // dialog below is built from the same container.
        CXRFile* raw = file.get();
        CVTMainWnd wnd(std::move(file), &project, &settings);
        wnd.SetRecentFiles(&recent);
        // Installed before SwitchRoom, so the Head room the switch makes is the one that answers
        // photo dialogs.
        PhotoAnsweringRoom::Install(wnd);
        ASSERT_TRUE(wnd.SwitchRoom("HeadRoom"));
        wnd.show();
        auto& room = *static_cast<CHeadRoom*>(wnd.Room());
        headtest::Wait(50);
        wnd.grab().save(ShotPath("room-empty.png"));

        // Each file answer is queued before its load command, which asks the prompts for the file.
        prompts->AnswerFile(QString::fromStdString(headtest::DataPath("lps_front.png")));
        room.OnTCommand(CHeadRoom::kLoadFront, 0, nullptr);
        prompts->AnswerFile(QString::fromStdString(headtest::DataPath("lps_profile_left.png")));
        room.OnTCommand(CHeadRoom::kLoadSide, 0, nullptr);
        headtest::Wait(50);
        wnd.grab().save(ShotPath("room-photos.png"));
        // The loading display half-way.
        if (auto* loading = static_cast<CTVTProgress*>(room.Control(CHeadRoom::kVTProgress))) {
            loading->show();
            loading->Open();
            loading->SetPos(50, true);
            wnd.grab().save(ShotPath("room-loading.png"));
            loading->Close();
            loading->hide();
        }

        // The hints dialog, page by page.
        CTRootWnd root;
        CHintDlg dlg;
        // The dialog gets the two photos the room just loaded into the project.
        dlg.SetPhotos(project.GetFrontImage(), project.GetSideImage());
        ASSERT_TRUE(dlg.CreateFace(raw, &root));
        root.SetContent(&dlg);
        root.resize(dlg.size());
        root.show();
        headtest::Wait(50);
        root.grab().save(ShotPath("hints-page0.png"));
        dlg.OnTCommand(CHintDlg::kNext, 0, nullptr);
        dlg.OnTCommand(CHintDlg::kNoseButton, 0, nullptr);
        dlg.OnTCommand(CHintDlg::kLeftEarButton, 0, nullptr);
        dlg.OnTCommand(CHintDlg::kRightEarButton, 0, nullptr);
        headtest::Wait(50);
        root.grab().save(ShotPath("hints-page1.png"));
        dlg.OnTCommand(CHintDlg::kPlaceHints, 0, nullptr);
        headtest::Wait(50);
        root.grab().save(ShotPath("hints-page1-placed.png"));
        // The second Next reaches the hair page; the drag starts mid-width, 40 photo pixels down,
        // steps 2 view pixels right with a 0 to 4 pixel wobble, and ends 58 pixels right.
        dlg.OnTCommand(CHintDlg::kNext, 0, nullptr);
        CHintView* front = dlg.View(false);
        QPoint at;
        ASSERT_TRUE(front->PhotoToView(QPoint(project.GetFrontImage()->GetWidth() / 2, 40), at));
        headtest::Press(front, Qt::LeftButton, at);
        for (int i = 1; i < 30; ++i)
            headtest::Move(front, at + QPoint(i * 2, i % 5));
        headtest::Release(front, Qt::LeftButton, at + QPoint(58, 0));
        headtest::Wait(50);
        root.grab().save(ShotPath("hints-page2.png"));

        // The bundled hints, then the build.
        headtest::ReadHints(project);
        prompts->AnswerMessage(IDOK_RESULT);
        room.OnTCommand(CHeadRoom::kConvert, 0, nullptr);
        // A longer wait than the other grabs, so the build has time to show before the picture.
        headtest::Wait(200);
        wnd.grab().save(ShotPath("room-built.png"));
    }
    // Put back only after the block, so the window and dialog are destroyed while the scripted
    // prompts are still installed.
    CUiPrompts::Install(std::move(previous));
}
