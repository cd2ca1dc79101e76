// SPDX-License-Identifier: GPL-3.0-or-later
// The photo, rotate, capture and file dialogs, driven by their controls;
// file choices and messages are answered by the scripted prompts. Each
// dialog is also photographed (scratch/photos/*.png) to be looked at.
#include <gtest/gtest.h>

#include <cstring>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <filesystem>

#include "app/photos/CFrameCaptureDlg.h"
#include "app/photos/CPhotoView.h"
#include "app/files/CPreviewOpenDlg.h"
#include "app/files/CPreviewPanel.h"
#include "app/files/CPreviewPrompts.h"
#include "app/files/CPreviewSaveDlg.h"
#include "app/files/CSaveVideoDlg.h"
#include "app/photos/CScannerChooser.h"
#include "app/photos/CTGetImageDialog.h"
#include "app/photos/CTRotateDialog.h"
#include "container/CXRFile.h"
#include "video/CVideoCompressors.h"
#include "platform/CProfile.h"
#include "skin/CScriptedPrompts.h"
#include "tests/image/DibTestUtil.h"
#include "tests/skin/SkinTestUtil.h"
#include "tests/WaitFor.h"

namespace {

const QString kPhoto = QStringLiteral(VT_TEST_DATA_DIR "/photos/hopper.png");

// Installs scripted prompts for one test and puts the old ones back.
class ScriptedPromptsScope {
public:
    ScriptedPromptsScope()
    {
        auto scripted = std::make_unique<CScriptedPrompts>();
        m_scripted = scripted.get();
        m_old = CUiPrompts::Install(std::move(scripted));
    }
    ~ScriptedPromptsScope() { CUiPrompts::Install(std::move(m_old)); }
    CScriptedPrompts& operator*() { return *m_scripted; }
    CScriptedPrompts* operator->() { return m_scripted; }

private:
    CScriptedPrompts* m_scripted = nullptr;
    std::unique_ptr<CUiPrompts> m_old;
};

void Photograph(QWidget& w, const char* name)
{
    w.show();
    QCoreApplication::processEvents();
    const QString dir = QStringLiteral(VT_TEST_SCRATCH_DIR "/photos");
    QDir().mkpath(dir);
    // As the screen shows it, at its pixels (twice the size at 2x): nothing
    // outside the window's outline.
    const QPixmap grabbed = w.grab();
    QPixmap shot(grabbed.size());
    shot.setDevicePixelRatio(grabbed.devicePixelRatio());
    shot.fill(Qt::transparent);
    QPainter painter(&shot);
    if (!w.mask().isEmpty())
        painter.setClipRegion(w.mask());
    painter.drawPixmap(0, 0, grabbed);
    painter.end();
    EXPECT_TRUE(shot.save(dir + "/" + name + ".png"));
}

} // namespace

// Names with a wildcard show "no preview" without the file being read,
// even when a file of that very name exists; pictures are decoded at the
// panel's size and fitted into it.
TEST(PreviewOpenDlg, WildcardsNeverOpenedAndPicturesFitted)
{
    QTemporaryDir dir;
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QString picture = dir.filePath("wide.png"), wild = dir.filePath("wi*ld.png");
    ASSERT_TRUE(wide.save(picture));
    ASSERT_TRUE(wide.save(wild));
    CProfile().WriteProfileInt("Current", "FramePreview", 1);

    CFileChoice choice;
    choice.directory = dir.path();
    choice.filters = QStringList{"Pictures (*.png)"};
    CPreviewOpenDlg dialog(choice);
    CPreviewPanel& panel = *dialog.Panel();
    ASSERT_TRUE(dialog.PreviewCheck()->isChecked());

    // The picture is decoded on another thread and arrives through the
    // event loop: the call itself returns at once.
    auto shows = [&panel](CPreviewPanel::Shows what) { return [&panel, what] { return panel.Showing() == what; }; };
    dialog.UpdatePreview(picture);
    EXPECT_NE(panel.Showing(), CPreviewPanel::Shows::Picture);
    ASSERT_TRUE(vttest::WaitFor(shows(CPreviewPanel::Shows::Picture), 5000)) << int(panel.Showing());
    EXPECT_EQ(panel.PictureRect(), QRect(0, 75, 200, 50));

    // A pattern right after a picture was asked for: the picture's late
    // answer does not replace the pattern's "no preview".
    dialog.UpdatePreview(picture);
    dialog.UpdatePreview(wild);
    EXPECT_EQ(panel.Showing(), CPreviewPanel::Shows::NoPreview);
    // However long the decoding takes: once it has ended and its answer
    // has been through the event loop, the pattern's answer still stands.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.Showing(), CPreviewPanel::Shows::NoPreview);

    dialog.UpdatePreview(dir.filePath("missing.png"));
    EXPECT_EQ(panel.Showing(), CPreviewPanel::Shows::NoPreview);
    // A file that is no picture replaces the picture shown with "no
    // preview" once the decoder has given up on it.
    dialog.UpdatePreview(picture);
    ASSERT_TRUE(vttest::WaitFor(shows(CPreviewPanel::Shows::Picture), 5000)) << int(panel.Showing());
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    dialog.UpdatePreview(broken.fileName());
    EXPECT_TRUE(vttest::WaitFor(shows(CPreviewPanel::Shows::NoPreview), 5000)) << int(panel.Showing());

    dialog.UpdatePreview(picture);
    ASSERT_TRUE(vttest::WaitFor(shows(CPreviewPanel::Shows::Picture), 5000)) << int(panel.Showing());
    Photograph(dialog, "open_dialog");
    // Switching the preview off empties the panel and is remembered.
    dialog.PreviewCheck()->setChecked(false);
    EXPECT_EQ(panel.Showing(), CPreviewPanel::Shows::Empty);
    dialog.done(QDialog::Rejected);
    EXPECT_EQ(CProfile().GetProfileInt("Current", "FramePreview", 1), 0);
    CProfile().WriteProfileInt("Current", "FramePreview", 1);
}

// The file the dialog starts with is previewed as it opens.
TEST(PreviewOpenDlg, StartNameIsPreviewed)
{
    CProfile().WriteProfileInt("Current", "FramePreview", 1);
    CFileChoice choice;
    choice.directory = QStringLiteral(VT_TEST_DATA_DIR "/photos");
    choice.fileName = QStringLiteral("hopper.png");
    choice.filters = QStringList{"Pictures (*.png)"};
    CPreviewOpenDlg dialog(choice);
    dialog.show();
    // Not only once the folder's listing has settled, many seconds later.
    EXPECT_TRUE(vttest::WaitFor([&dialog] { return dialog.Panel()->Showing() == CPreviewPanel::Shows::Picture; }, 3000))
        << int(dialog.Panel()->Showing());
}

// The panel's no-preview picture and the switch's words come from the
// program's container; without it the picture is black.
TEST(PreviewOpenDlg, NoPreviewPictureAndWordsFromTheContainer)
{
    CProfile().WriteProfileInt("Current", "FramePreview", 1);
    skintest::WriteSolidPng("no_preview.png", 200, 200, 0xff336699u);
    CXRFile file;
    ASSERT_TRUE(skintest::Compile("open_dialog",
        "dib NoPreview stored file=no_preview.png\n"
        "text IDC_FRAMEPREVCHECK stored value=\"Preview the picture\"\n",
        file));
    CFileChoice choice;
    choice.filters = QStringList{"Pictures (*.png)"};
    for (const bool withContainer : { true, false }) {
        SCOPED_TRACE(withContainer ? "with the container" : "without one");
        CPreviewOpenDlg dialog(choice, nullptr, withContainer ? &file : nullptr);
        dialog.UpdatePreview(QStringLiteral("*.png"));
        ASSERT_EQ(dialog.Panel()->Showing(), CPreviewPanel::Shows::NoPreview);
        const QImage shown = dialog.Panel()->grab().toImage();
        EXPECT_EQ(shown.pixel(10, 10), withContainer ? 0xff336699u : 0xff000000u);
        EXPECT_EQ(dialog.PreviewCheck()->text(),
            withContainer ? QStringLiteral("Preview the picture") : QStringLiteral("Show a preview"));
    }
}

TEST(PreviewSaveDlg, SizeListAndStoredChoices)
{
    QTemporaryDir dir;
    CProfile().WriteProfileInt("Current", "FileResX", 1024);
    CProfile().WriteProfileInt("Current", "FileResY", 768);
    CFileChoice choice;
    choice.directory = dir.path();
    choice.filters = QStringList{"PNG (*.png)", "JPEG (*.jpg)"};
    CPreviewSaveDlg dialog(choice);
    EXPECT_EQ(dialog.Resolution()->currentText(), "800 x 600"); // the nearest, not 40 x 30
    EXPECT_FALSE(dialog.SetImage(QImage()));
    ASSERT_TRUE(dialog.SetImage(QImage(kPhoto)));
    dialog.Resolution()->setCurrentIndex(4);
    dialog.selectNameFilter(choice.filters[1]);
    dialog.setDirectory(dir.path());
    dialog.selectFile("head.jpg");
    Photograph(dialog, "picture_save_dialog");
    dialog.done(QDialog::Accepted);
    const CProfile profile;
    EXPECT_EQ(profile.GetProfileInt("Current", "FileResX", 0), 320);
    EXPECT_EQ(profile.GetProfileInt("Current", "FileResY", 0), 240);
    EXPECT_EQ(profile.GetProfileInt("Current", "SaveImageIndex", 0), 1);
    EXPECT_EQ(profile.GetProfileString("Current", "SaveImagePath"), dir.filePath("head.jpg"));
}

TEST(SaveVideoDlg, UncompressedFirstAndTheVideoSectionWritten)
{
    QTemporaryDir dir;
    {
        CProfile profile;
        profile.WriteProfileInt("Video", "VidComp", 0);
        profile.WriteProfileInt("Video", "FrameRate", 25);
        profile.WriteProfileInt("Video", "Quality", 80);
    }
    CProfile().WriteProfileString("Video", "SaveVideoPath", "");
    CFileChoice choice;
    choice.directory = dir.path();
    choice.filters = QStringList{"Video (*.avi)"};
    CSaveVideoDlg dialog(choice);
    EXPECT_EQ(dialog.Compressor()->currentIndex(), 0);
    EXPECT_EQ(dialog.Compressor()->currentText(), "Uncompressed");
    EXPECT_EQ(dialog.Depth()->count(), 3);
    EXPECT_EQ(dialog.Depth()->currentText(), "24 Bit");
    EXPECT_FALSE(dialog.Quality()->isEnabled());
    EXPECT_EQ(dialog.FrameRate()->currentText(), "25");
    EXPECT_EQ(dialog.Quality()->value(), 80);
    dialog.setDirectory(dir.path());
    dialog.selectFile("head.avi");
    Photograph(dialog, "video_save_dialog");

    const int mjpg = dialog.Compressor()->findText("Motion JPEG (mjpg)");
    if (mjpg > 0) {
        dialog.Compressor()->setCurrentIndex(mjpg);
        EXPECT_TRUE(dialog.Quality()->isEnabled());
        EXPECT_EQ(dialog.Depth()->currentText(), "24 Bit");
    }
    dialog.Resolution()->setCurrentIndex(10);
    dialog.done(QDialog::Accepted);
    const CProfile profile;
    EXPECT_EQ(profile.GetProfileInt("Video", "x", 0), 640);
    EXPECT_EQ(profile.GetProfileInt("Video", "FrameRate", 0), 25);
    EXPECT_EQ(uint32_t(profile.GetProfileInt("Video", "VidComp", -1)),
              mjpg > 0 ? CVideoCompressors::MakeFourCC("MJPG") : 0u);
    EXPECT_EQ(profile.GetProfileString("Video", "SaveVideoPath").toStdString(), dir.filePath("head.avi").toStdString());
}

// From a file to the prepared photo: a wrong file type is refused with a
// message, the photo loads, the frame drawn on the view, flip, and OK's
// result is the framed part.
TEST(PhotoDialog, LoadFrameFlipAndResult)
{
    ScriptedPromptsScope prompts;
    CTGetImageDialog dialog(CTGetImageDialog::Mode::Front, {});
    EXPECT_FALSE(dialog.Control(CTGetImageDialog::IdFlip)->isEnabled());
    EXPECT_FALSE(dialog.Control(CTGetImageDialog::IdTwain)->isEnabled());
    EXPECT_FALSE(dialog.Control(CTGetImageDialog::IdOk)->isEnabled());
    Photograph(dialog, "photo_dialog_empty");

    prompts->AnswerFile("/tmp/notes.txt");
    QTest::mouseClick(dialog.Control(CTGetImageDialog::IdFile), Qt::LeftButton);
    ASSERT_EQ(prompts->Messages().size(), 1u);
    EXPECT_EQ(prompts->Messages()[0].message.textKey, "IDS_OPEN_FILE_ERROR");
    EXPECT_FALSE(dialog.Edit().HasPhoto());

    prompts->AnswerFile(kPhoto);
    QTest::mouseClick(dialog.Control(CTGetImageDialog::IdFile), Qt::LeftButton);
    ASSERT_TRUE(dialog.Edit().HasPhoto());
    EXPECT_EQ(prompts->FileChoices().back().purpose, "OpenImage");
    EXPECT_TRUE(dialog.Control(CTGetImageDialog::IdFlip)->isEnabled());
    EXPECT_TRUE(dialog.Control(CTGetImageDialog::IdYRotate)->isEnabled());
    EXPECT_EQ(CProfile().GetProfileString("Current", "FrontImageFile"), "hopper.png");

    // Draw the frame over the view's middle.
    CPhotoView& view = *dialog.View();
    dialog.show();
    const QRect shown = view.PhotoRect();
    const QPoint from = shown.topLeft() + QPoint(shown.width() / 4, shown.height() / 4);
    const QPoint to = shown.topLeft() + QPoint(shown.width() * 3 / 4, shown.height() * 3 / 4);
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    const CRect crop = dialog.Edit().Crop();
    ASSERT_FALSE(crop.IsEmpty());
    EXPECT_NEAR(crop.left, 32, 2);
    EXPECT_NEAR(crop.right, 96, 2);
    Photograph(dialog, "photo_dialog_framed");

    CKXDib before;
    ASSERT_TRUE(dialog.Edit().Result(before));
    QTest::mouseClick(dialog.Control(CTGetImageDialog::IdFlip), Qt::LeftButton);
    CKXDib after;
    ASSERT_TRUE(dialog.Result(after));
    ASSERT_EQ(after.GetWidth(), before.GetWidth());
    // The framed part, mirrored (the frame is centred, so it stays put).
    EXPECT_EQ(PixelAt(after, 0, 5), PixelAt(before, before.GetWidth() - 1, 5));

    // The magic wand from its toggle, then Reset.
    QTest::mouseClick(dialog.Control(CTGetImageDialog::IdMagicWand), Qt::LeftButton);
    EXPECT_EQ(view.CurrentTool(), CPhotoView::Tool::Wand);
    QTest::mouseClick(&view, Qt::LeftButton, {}, shown.topLeft() + QPoint(2, 2));
    EXPECT_EQ(PixelAt(dialog.Edit().Photo(), 1, 1) & 0xffffff, 0xff00ffu);
    Photograph(dialog, "photo_dialog_masked");
    QTest::mouseClick(dialog.Control(CTGetImageDialog::IdReset), Qt::LeftButton);
    EXPECT_TRUE(dialog.Edit().Crop().IsEmpty());
    EXPECT_NE(PixelAt(dialog.Edit().Photo(), 1, 1) & 0xffffff, 0xff00ffu);

    // The side photo has no warp.
    CTGetImageDialog side(CTGetImageDialog::Mode::Side, {});
    ASSERT_TRUE(side.LoadFile(kPhoto));
    EXPECT_FALSE(side.Control(CTGetImageDialog::IdYRotate)->isEnabled());
    EXPECT_EQ(prompts->Unexpected(), 1); // only the refused file type
}

// A photo taken against a busy picture (the head scan's render over a
// wallpaper, see tests/data/SOURCES.md): loaded, its background goes at
// once, shown as a checkerboard; Ctrl+Z brings it back, "Remove background"
// takes it again in one click, Ctrl+Shift+Z redoes what was undone. With
// "AutoMask" off the photo stays as loaded.
TEST(PhotoDialog, RemoveBackgroundAutomaticallyAndByHandWithUndo)
{
    ScriptedPromptsScope prompts;
    const QString busy = QStringLiteral(VT_TEST_DATA_DIR "/photos/lps_front_kite.jpg");
    const auto masked = [](CTGetImageDialog& d) { return (PixelAt(d.Edit().Photo(), 5, 5) & 0xffffff) == 0xff00ffu; };
    {
        CProfile().WriteProfileInt("Current", "AutoMask", 0);
        CTGetImageDialog dialog(CTGetImageDialog::Mode::Front, {});
        ASSERT_TRUE(dialog.LoadFile(busy));
        EXPECT_FALSE(masked(dialog));
        EXPECT_FALSE(dialog.Edit().CanUndo());
        Photograph(dialog, "photo_dialog_busy_background");
    }
    CProfile().WriteProfileInt("Current", "AutoMask", 1);
    CTGetImageDialog dialog(CTGetImageDialog::Mode::Front, {});
    ASSERT_TRUE(dialog.LoadFile(busy));
    EXPECT_TRUE(masked(dialog));
    EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("automatically")));
    EXPECT_FALSE(dialog.Edit().Crop().IsEmpty());
    Photograph(dialog, "photo_dialog_background_removed");

    // Removed background is a checkerboard of two greys in the view, never
    // the mask colour.
    CPhotoView& view = *dialog.View();
    const QImage shown = view.grab().toImage();
    const QRect photo = view.PhotoRect();
    QSet<QRgb> corner;
    for (int y = photo.top() + 1; y < photo.top() + 20; ++y)
        for (int x = photo.left() + 1; x < photo.left() + 20; ++x)
            corner.insert(shown.pixel(x * shown.width() / view.width(), y * shown.height() / view.height()) & 0xffffff);
    EXPECT_GE(corner.size(), 2); // the two squares (under the shade outside the frame)
    for (const QRgb c : corner)
        EXPECT_FALSE(qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) > 150) << std::hex << c;

    QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(masked(dialog));
    EXPECT_TRUE(dialog.Edit().Crop().IsEmpty());
    QTest::mouseClick(dialog.Control(CTGetImageDialog::IdRemoveBackground), Qt::LeftButton);
    EXPECT_TRUE(masked(dialog));
    // A wand click on the middle of the face takes nothing (the head is
    // never flooded) and is no step: Ctrl+Z takes back the removal.
    QTest::mouseClick(dialog.Control(CTGetImageDialog::IdMagicWand), Qt::LeftButton);
    CKXDib before;
    ASSERT_TRUE(before.CopyFrom(dialog.Edit().Photo()));
    QTest::mouseClick(&view, Qt::LeftButton, {}, photo.center());
    EXPECT_EQ(std::memcmp(before.GetBits(), dialog.Edit().Photo().GetBits(), size_t(before.GetImageSize())), 0);
    QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(masked(dialog));
    QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(masked(dialog));
    EXPECT_EQ(prompts->Unexpected(), 0);
}

TEST(RotateDialog, SliderTiltsThePreview)
{
    CKXDib photo;
    QImage source(kPhoto);
    ASSERT_FALSE(source.isNull());
    CTGetImageDialog loader(CTGetImageDialog::Mode::Front, {});
    ASSERT_TRUE(loader.LoadFile(kPhoto));
    CTRotateDialog tilt(CRotateSlider::Tilt, loader.Edit().Photo());
    EXPECT_EQ(tilt.Slider()->value(), 45);
    EXPECT_DOUBLE_EQ(tilt.Angle(), 0.0);
    const QImage straight = tilt.Preview();
    tilt.Slider()->setValue(0);
    EXPECT_NEAR(tilt.Angle(), 4.5, 1e-9);
    EXPECT_NE(tilt.Preview(), straight);
    Photograph(tilt, "rotate_dialog_tilt");

    CTRotateDialog warp(CRotateSlider::Warp, loader.Edit().Photo());
    EXPECT_EQ(warp.Slider()->maximum(), 20);
    warp.Slider()->setValue(20);
    EXPECT_DOUBLE_EQ(warp.Angle(), 10.0);
    Photograph(warp, "rotate_dialog_warp");
}

// The capture dialog with the lavfi test source: a burst, stepping, OK's
// frame, and no burst file after Cancel.
TEST(CaptureDialog, BurstStepOkAndCancel)
{
    ScriptedPromptsScope prompts;
    const CCaptureDevice camera{"lavfi", "testsrc=size=640x480:rate=25", "test source"};
    {
        CFrameCaptureDlg dialog(&camera);
        ASSERT_TRUE(dialog.HasCamera());
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        Photograph(dialog, "capture_dialog_live");
        QTest::mouseClick(dialog.LiveButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog.Strip().IsLoaded());
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        EXPECT_FALSE(dialog.LeftButton()->isEnabled());
        QTest::mouseClick(dialog.RightButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.RightButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.Strip().Index(), 2);
        Photograph(dialog, "capture_dialog_strip");
        const std::string burst = dialog.Burst().Path();
        ASSERT_TRUE(std::filesystem::exists(burst));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Result().GetWidth(), 640);
        EXPECT_FALSE(std::filesystem::exists(burst));
    }
    {
        CFrameCaptureDlg dialog(&camera);
        QTest::mouseClick(dialog.LiveButton(), Qt::LeftButton);
        const std::string burst = dialog.Burst().Path();
        ASSERT_TRUE(std::filesystem::exists(burst));
        dialog.reject();
        EXPECT_FALSE(std::filesystem::exists(burst));
        EXPECT_TRUE(dialog.Result().IsEmpty());
    }
    EXPECT_TRUE(prompts->Messages().empty());

    // No camera: a warning, then the dialog closes itself.
    const CCaptureDevice none{"video4linux2", "/dev/nosuchcamera", "none"};
    CFrameCaptureDlg dialog(&none);
    prompts->AnswerMessage(IDOK_RESULT);
    dialog.show();
    ASSERT_TRUE(vttest::WaitFor([&dialog] { return !dialog.isVisible(); }, 5000)) << "the dialog stayed open";
    ASSERT_EQ(prompts->Messages().size(), 1u);
    EXPECT_EQ(prompts->Messages()[0].message.textKey, "IDS_FRAME_CAP_ERROR_DRIVER");
}

TEST(ScannerChooser, StoresTheChoice)
{
    const std::vector<CSaneDevice> devices = {{"test:0", "Noname", "frontend-tester", "virtual device"},
                                              {"test:1", "Noname", "frontend-tester", "virtual device"}};
    CScannerChooser chooser(devices);
    chooser.List()->setCurrentRow(1);
    Photograph(chooser, "scanner_chooser");
    chooser.accept();
    EXPECT_EQ(CProfile().GetProfileString("Current", "ScanDevice"), "test:1");
}

// Choices without a preview of ours, and messages, go to the wrapped form.
TEST(PreviewPrompts, PassesOtherChoicesThrough)
{
    auto inner = std::make_unique<CScriptedPrompts>();
    CScriptedPrompts& scripted = *inner;
    CPreviewPrompts prompts(std::move(inner));
    scripted.AnswerFile("/tmp/project.vtp");
    scripted.AnswerMessage(IDYES_RESULT);
    CFileChoice choice;
    choice.purpose = "SaveProject";
    EXPECT_EQ(prompts.SaveFile(nullptr, choice).path, "/tmp/project.vtp");
    CPromptMessage message;
    message.style = DLG_YES | DLG_NO;
    EXPECT_EQ(prompts.Message(nullptr, message).result, IDYES_RESULT);
    EXPECT_EQ(scripted.Unexpected(), 0);
}

// The outside sources follow the settings: "NoTwain" keeps the scanner off
// without asking for one, "ShowCaptureDialogAnyway" offers the camera.
TEST(PhotoDialog, SourcesFollowTheSettings)
{
    CProfile profile;
    profile.WriteProfileInt("Current", "NoTwain", 1);
    profile.WriteProfileInt("Current", "ShowCaptureDialogAnyway", 1);
    profile.Sync();
    CScanHelper helper;
    helper.SetProgram("/nonexistent/vtptool"); // would fail if it were asked
    CTGetImageDialog::Sources sources = CTGetImageDialog::DetectSources(helper);
    EXPECT_FALSE(sources.scanner);
    EXPECT_TRUE(sources.camera);
    CTGetImageDialog dialog(CTGetImageDialog::Mode::Front, std::move(sources));
    EXPECT_FALSE(dialog.Control(CTGetImageDialog::IdTwainSelect)->isEnabled());
    EXPECT_TRUE(dialog.Control(CTGetImageDialog::IdCapture)->isEnabled());

    profile.WriteProfileInt("Current", "ShowCaptureDialogAnyway", 0);
    profile.WriteProfileInt("Current", "NoVideoCapture", 1);
    profile.Sync();
    sources = CTGetImageDialog::DetectSources(helper);
    EXPECT_FALSE(sources.camera);
    profile.WriteProfileInt("Current", "NoVideoCapture", 0);
    profile.WriteProfileInt("Current", "NoTwain", 0);
}
