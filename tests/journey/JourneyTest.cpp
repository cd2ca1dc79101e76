// SPDX-License-Identifier: GPL-3.0-or-later
// The road of one head through the real program, as a user takes it: an
// empty profile; two photos in, their backgrounds masked, the hints placed,
// the head built; shaped, lit, posed and stored as keyframes, played; sent
// out as a picture, a video, a VRML world, a print and an e-mail; the
// settings changed; the project saved, the program ended and started again
// on it, and a second start handing its project over. Each output is read
// back by a reader that is not ours, and every step leaves a screenshot in
// the build tree (tests/journey/shots).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QStandardPaths>
#include <QProcess>
#include <QtGlobal>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/room/CCameraControls.h"
#include "app/room/CCameraState.h"
#include "app/head/CHeadRoom.h"
#include "app/hints/CHintDlg.h"
#include "app/hints/CHintView.h"
#include "app/mail/CMailPrefDlg.h"
#include "app/photos/CPhotoView.h"
#include "app/files/CSaveVideoDlg.h"
#include "app/mail/CSendMailDlg.h"
#include "app/service/CServiceRoom.h"
#include "app/photos/CTGetImageDialog.h"
#include "app/shell/CFileTypeRegistrar.h"
#include "app/shell/CVTMainWnd.h"
#include "app/shell/CVTPlusApp.h"
#include "app/files/CVideoPreviewDlg.h"
#include "app/ziruruz/CZiruruzRoom.h"
#include "app/room/CZiruruzValues.h"
#include "base/CErrorLog.h"
#include "container/CXRFile.h"
#include "media/qt/CDSVideoPlayer.h"
#include "media/qt/CKXWavePlayer.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "project/CPoseReader.h"
#include "platform/CProfile.h"
#include "render/qt/C3DWindow.h"
#include "skin/CKXMenu.h"
#include "skin/CPlainPrompts.h"
#include "skin/CTSlider.h"
#include "skin/CToolTipWnd.h"
#include "tests/app/MissedNames.h"
#include "tests/journey/JourneyControls.h"
#include "tests/journey/JourneyDriver.h"
#include "tests/journey/JourneyHints.h"
#include "tests/journey/JourneyPaths.h"
#include "tests/journey/JourneyPrompts.h"
#include "tests/journey/JourneyRun.h"
#include "tests/mail/ParsedMessage.h"
#include "tests/mail/TestMailServer.h"

using namespace journey;

namespace {

// The bundled photos with their background a plain studio grey instead of
// the mask colour, so the magic wand has a background to take.
QString StudioPhoto(const QString& name)
{
    QImage photo(TestData(QStringLiteral("head/") + name));
    photo = photo.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            if ((row[x] & 0xffffff) == 0xff00ff)
                row[x] = qRgb(196, 204, 212);
    }
    const QString path = Out(QStringLiteral("studio_") + name);
    photo.save(path);
    return path;
}

// The share of a 32-bit photo's pixels that carry the mask colour.
double MaskedShare(const CKXDib& photo)
{
    if (photo.IsEmpty() || photo.GetBitsPerPixel() != 32)
        return 0;
    long masked = 0;
    for (int row = 0; row < photo.GetHeight(); ++row) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(photo.GetRow(row));
        for (int x = 0; x < photo.GetWidth(); ++x)
            masked += (pixels[x] & 0xffffff) == 0xff00ff;
    }
    return double(masked) / (double(photo.GetWidth()) * photo.GetHeight());
}

// The program's warnings that say a resource is missing (a room without
// its record), caught on their way to standard error.
std::vector<std::string>& MissingWarnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

QtMessageHandler g_previousHandler = nullptr;

void CatchMissingWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QStringLiteral("Resource missing")))
        MissingWarnings().push_back(text.toStdString());
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

class Journey : public testing::Test {
protected:
    void SetUp() override { g_previousHandler = qInstallMessageHandler(CatchMissingWarnings); }
    void TearDown() override
    {
        journey::EndRun(m_app);
        CUiPrompts::Install(std::make_unique<CPlainPrompts>());
        qInstallMessageHandler(g_previousHandler);
    }

    // Starts the program in this process as main() does, with the
    // journey's hand on the file choices.
    void StartProgram(const QStringList& arguments)
    {
        CUiPrompts::Install(std::make_unique<CPlainPrompts>());
        m_app = std::make_unique<CVTPlusApp>();
        ASSERT_EQ(m_app->Start(arguments), -1) << "the program did not start";
        auto prompts = std::make_unique<JourneyPrompts>(CUiPrompts::Install(nullptr));
        m_prompts = prompts.get();
        CUiPrompts::Install(std::move(prompts));
        m_missed = std::make_unique<MissedNames>();
        m_missed->Listen(*m_app->MainWnd()->File());
        ASSERT_TRUE(WaitFor([this] { return m_app->MainWnd()->isVisible() && m_app->MainWnd()->Room(); }));
    }

    CVTMainWnd* Wnd() { return m_app->MainWnd(); }
    QWidget* Room() { return Wnd()->Room(); }
    CFaceProject& Project() { return m_app->Project(); }

    void SwitchTo(int selectorId, const char* roomName)
    {
        ASSERT_TRUE(Click(Room(), selectorId)) << "the selector to " << roomName;
        ASSERT_TRUE(WaitFor([&] { return Room() && std::string(Wnd()->Room()->RoomName()) == roomName; }))
            << roomName;
        Wait(300);
    }

    // Everything armed happened; no message came that was not expected,
    // no file choice went unanswered, no name was missing in the container
    // and the error log got only the lines expected (printing writes the
    // printer's capability there).
    void CheckQuiet(const char* step, unsigned long expectedLogLines = 0)
    {
        SCOPED_TRACE(step);
        EXPECT_TRUE(Driver::Get().Settle(20000)) << "a dialog or message armed for this step never came";
        for (const std::string& failure : Driver::Get().TakeFailures())
            ADD_FAILURE() << failure;
        for (const QString& key : m_prompts->Unexpected())
            ADD_FAILURE() << "unexpected message: " << key.toStdString();
        for (const QString& purpose : m_prompts->Unanswered())
            ADD_FAILURE() << "unanswered file choice: " << purpose.toStdString();
        for (const std::string& name : m_missed->Faults())
            ADD_FAILURE() << "Resource missing: " << name;
        for (const std::string& warning : MissingWarnings())
            ADD_FAILURE() << warning;
        MissingWarnings().clear();
        m_missed->Clear();
        m_prompts->ClearReports();
        EXPECT_EQ(CErrorLog::Instance().Count(), m_errorLines + expectedLogLines) << "lines went to the error log";
        m_errorLines = CErrorLog::Instance().Count();
    }

    void Shot(const char* name) { EXPECT_TRUE(Shoot(ShotDir(), QString::fromLatin1(name))) << name; }
    // The program's window alone (the README's pictures: scripts/screenshots
    // copies them to docs/screenshots).
    void WindowShot(const char* name)
    {
        EXPECT_TRUE(Shoot(ShotDir(), QString::fromLatin1(name), Wnd()->frameGeometry())) << name;
    }

    // Opens the menu behind a button and chooses the entry with that id.
    void ChooseFromMenu(int buttonId, int entryId, const char* shot = nullptr)
    {
        bool chosen = false;
        Driver::Get().When("the menu for " + std::to_string(entryId),
                           [] { return static_cast<QWidget*>(TopLevel<CKXMenu>()); },
                           [&, shot](QWidget* menu) {
                               Wait(150);
                               if (shot)
                                   Shoot(ShotDir(), QString::fromLatin1(shot));
                               chosen = ChooseEntry(static_cast<CKXMenu*>(menu), entryId);
                           });
        ASSERT_TRUE(Click(Room(), buttonId)) << "the button " << buttonId;
        Driver::Get().Settle();
        ASSERT_TRUE(chosen) << "the menu entry " << entryId;
    }

    void LoadPhoto(bool side, const QString& path);
    void PlaceHints();
    void ShapeAndAnimate();
    void SendOut();
    void ChangeSettings();
    void SaveAndRestart();

    CZiruruzRoom* Ziruruz() { return dynamic_cast<CZiruruzRoom*>(Room()); }

    std::unique_ptr<CVTPlusApp> m_app;
    QString m_projectPath;
    int m_keyframeCamera[3] = {};
    JourneyPrompts* m_prompts = nullptr;
    std::unique_ptr<MissedNames> m_missed;
    unsigned long m_errorLines = CErrorLog::Instance().Count();
};

// The photo dialog: the file, the magic wand on the background, OK.
void Journey::LoadPhoto(bool side, const QString& path)
{
    m_prompts->AnswerFile(QStringLiteral("OpenImage"), path);
    bool masked = false;
    Driver::Get().When(
        side ? "the side photo dialog" : "the front photo dialog",
        [] { return static_cast<QWidget*>(TopLevel<CTGetImageDialog>()); },
        [&, side](QWidget* found) {
            auto* dialog = static_cast<CTGetImageDialog*>(found);
            Wait(200);
            ClickAt(dialog->Control(CTGetImageDialog::IdFile), dialog->Control(CTGetImageDialog::IdFile)->rect().center());
            if (!WaitFor([dialog] { return dialog->Edit().HasPhoto(); }, 5000)) {
                dialog->reject();
                return;
            }
            Wait(200);
            QAbstractButton* wand = dialog->Control(CTGetImageDialog::IdMagicWand);
            ClickAt(wand, wand->rect().center());
            CPhotoView* view = dialog->View();
            const QRect shown = view->PhotoRect();
            ClickAt(view, shown.topLeft() + QPoint(3, 3));
            Wait(200);
            // Most of each photo is background.
            masked = MaskedShare(dialog->Edit().Photo()) > 0.3;
            Shoot(ShotDir(), side ? QStringLiteral("02b-side-photo-masked") : QStringLiteral("02a-front-photo-masked"));
            QAbstractButton* ok = dialog->Control(CTGetImageDialog::IdOk);
            ClickAt(ok, ok->rect().center());
        });
    ASSERT_TRUE(Click(Room(), side ? CHeadRoom::kLoadSide : CHeadRoom::kLoadFront));
    Driver::Get().Settle();
    EXPECT_TRUE(masked) << "the magic wand took the background";
    const CKXDib* image = side ? Project().GetSideImage() : Project().GetFrontImage();
    ASSERT_TRUE(image && !image->IsEmpty()) << "the photo reached the project";
}

// The hints dialog: the bands, the nose tip and an ear point moved, OK.
void Journey::PlaceHints()
{
    bool placed = false;
    Driver::Get().When(
        "the hints dialog", [] { return static_cast<QWidget*>(Visible<CHintDlg>()); },
        [&](QWidget* found) {
            auto* dialog = static_cast<CHintDlg*>(found);
            Wait(300);
            // Page one: the band of rows each photo gives the head.
            const int frontBottom = DragSlider(static_cast<CTSlider*>(dialog->Control(CHintDlg::kFrontBottom)), 330);
            const int sideBottom = DragSlider(static_cast<CTSlider*>(dialog->Control(CHintDlg::kSideBottom)), 330);
            Shoot(ShotDir(), QStringLiteral("02c-hints-bands"));
            Click(dialog, CHintDlg::kNext);
            Wait(200);
            // Page two: the nose and an ear switched on, each outline dragged
            // onto its place in both photos, then its points one by one.
            Click(dialog, CHintDlg::kNoseButton);
            Click(dialog, CHintDlg::kLeftEarButton);
            Wait(200);
            CHintView* front = dialog->View(false);
            CHintView* side = dialog->View(true);
            CVertex tip, ear;
            dialog->Nose().GetPoint(4, tip);
            dialog->LeftEar().GetPoint(0, ear);
            DragOutline(front, dialog->Nose(), 0, 5, false, QPointF(253, 202));
            DragOutline(side, dialog->Nose(), 0, 5, true, QPointF(133, 200));
            DragOutline(front, dialog->LeftEar(), 0, 4, false, QPointF(339, 192));
            DragOutline(side, dialog->LeftEar(), 4, 9, true, QPointF(247, 192));
            for (const PlacedPoint& p : kNosePoints)
                DragPoint(p.side ? side : front, dialog->Nose(), p.index, p.side, p.at);
            for (const PlacedPoint& p : kEarPoints)
                DragPoint(p.side ? side : front, dialog->LeftEar(), p.index, p.side, p.at);
            CVertex tipAfter, earAfter;
            dialog->Nose().GetPoint(4, tipAfter);
            dialog->LeftEar().GetPoint(0, earAfter);
            placed = frontBottom >= 300 && sideBottom >= 300 && std::abs(tipAfter.x - 253) <= 3
                && std::abs(tipAfter.y - 206) <= 3 && std::abs(earAfter.x - 331) <= 3 && std::abs(earAfter.y - 160) <= 3
                && (tipAfter.x != tip.x || tipAfter.y != tip.y) && (earAfter.x != ear.x || earAfter.y != ear.y);
            Shoot(ShotDir(), QStringLiteral("02d-hints-nose-and-ear"));
            Click(dialog, CHintDlg::kOK);
        });
    ASSERT_TRUE(Click(Room(), CHeadRoom::kOpenHints));
    Driver::Get().Settle();
    EXPECT_TRUE(placed) << "bands set, nose tip and ear point moved";
    EXPECT_TRUE(Project().GetNoseHint()->IsSet());
    EXPECT_TRUE(Project().GetLeftEarHint()->IsSet());
    EXPECT_GE(Project().GetFrontBandBottom(), 300);
}


// The pressed default button of a dialog (OK, Send).
static void PressDefault(QWidget* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible()) {
            ClickAt(button, button->rect().center());
            return;
        }
}

static void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Two shape effects at 60 %, a light preset, the camera turned between
// three keyframes, a second of playing.
void Journey::ShapeAndAnimate()
{
    ASSERT_NO_FATAL_FAILURE(SwitchTo(CVTRoom::kToZiruruz, "ZiruruzRoom"));
    CZiruruzRoom* room = Ziruruz();
    ASSERT_TRUE(room);
    C3DWindow* view = Wnd()->View3D();
    ASSERT_TRUE(view && view->HasGeometry());
    for (int button : { 2, 5 }) {
        ASSERT_TRUE(Click(room, CZiruruzRoom::EffectButtonId(button, 1))) << "effect " << button;
        EXPECT_EQ(DragSlider(room->EffectSlider(), 60), 60);
        EXPECT_EQ(CZiruruzValues::Shared().amounts[size_t(button - 1)], 60);
    }
    ASSERT_TRUE(Click(room, CZiruruzRoom::kSet3));
    ASSERT_TRUE(Click(room, CZiruruzRoom::EffectButtonId(4, 3))) << "a light preset";
    EXPECT_EQ(CZiruruzValues::Shared().effect, CZiruruzRoom::EffectNumber(4, 3));
    EXPECT_EQ(DragSlider(room->EffectSlider(), 60), 60);
    Shot("03a-shaped-and-lit");

    QWidget* turn = FindControl(room, CCameraControls::kRotateId);
    ASSERT_TRUE(turn);
    for (int k = 0; k < 3; ++k) {
        const QPoint middle = turn->rect().center();
        Drag(turn, middle, middle + QPoint(k == 1 ? -40 : 30, k == 2 ? 10 : 0));
        m_keyframeCamera[k] = int(view->Camera().RotationY());
        ASSERT_TRUE(Click(room, CZiruruzRoom::kFilmOut)) << "keyframe " << k + 1;
    }
    const C3DEffectArray& strip = Project().GetEffectArray();
    EXPECT_EQ(strip.CountKeyframes(), 3);
    EXPECT_NE(m_keyframeCamera[0], m_keyframeCamera[1]) << "the camera turned between keyframes";
    Shot("03b-three-keyframes");
    WindowShot("window-ziruruz-room");

    ASSERT_TRUE(Click(room, CZiruruzRoom::kPlay));
    EXPECT_TRUE(view->IsPlaying());
    Wait(1000);
    Shot("03c-playing");
    ASSERT_TRUE(Click(room, CZiruruzRoom::kPlay));
    EXPECT_FALSE(view->IsPlaying());
    Shot("03d-stopped");
}

// A picture, a video, a VRML world, a print and an e-mail, each read back.
void Journey::SendOut()
{
    CZiruruzRoom* room = Ziruruz();
    ASSERT_TRUE(room);

    // The still picture.
    const QString picture = Out(QStringLiteral("head.png"));
    m_prompts->AnswerFile(QStringLiteral("SavePicture"), picture);
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(CZiruruzRoom::kFile, CZiruruzRoom::kSaveImage, "04a-file-menu"));
    const RunResult identify = journey::Run(QStringLiteral("identify"), { QStringLiteral("-format"), QStringLiteral("%m %w %h"), picture });
    EXPECT_EQ(identify.status, 0) << identify.err.toStdString();
    const CCurrentSettings& current = m_app->Settings().current;
    EXPECT_EQ(identify.out, QStringLiteral("PNG %1 %2").arg(current.fileResX).arg(current.fileResY));

    // The video, in its own save dialog: Motion JPEG; then its preview.
    const QString video = Out(QStringLiteral("head.avi"));
    bool compressorFound = false;
    bool previewPlayed = false;
    Driver::Get().When(
        "the video save dialog", [] { return static_cast<QWidget*>(TopLevel<CSaveVideoDlg>()); },
        [&](QWidget* found) {
            auto* dialog = static_cast<CSaveVideoDlg*>(found);
            Wait(300);
            const int mjpg = dialog->Compressor()->findText(QStringLiteral("mjpg"), Qt::MatchContains);
            compressorFound = mjpg >= 0;
            if (compressorFound)
                dialog->Compressor()->setCurrentIndex(mjpg);
            QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name)
                Type(name, video);
            Shoot(ShotDir(), QStringLiteral("04b-video-save-dialog"));
            if (name)
                QTest::keyClick(name, Qt::Key_Return);
            else
                dialog->reject();
        });
    Driver::Get().When(
        "the video preview", [] { return static_cast<QWidget*>(TopLevel<CVideoPreviewDlg>()); },
        [&previewPlayed](QWidget* found) {
            // It opens cued on the first frame; Play runs it.
            auto* preview = static_cast<CVideoPreviewDlg*>(found);
            Wait(300);
            QToolButton* play = preview->Button(CVideoPreviewDlg::kPlay);
            if (play && play->isEnabled())
                ClickAt(play, play->rect().center());
            previewPlayed = WaitFor([preview] { return preview->Player() && preview->Player()->Position() >= 1000; }, 5000);
            Shoot(ShotDir(), QStringLiteral("04c-video-preview"));
            QTest::keyClick(preview, Qt::Key_Escape);
        },
        90000);
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(CZiruruzRoom::kFile, CZiruruzRoom::kWriteVideo));
    Driver::Get().Settle(90000);
    EXPECT_TRUE(compressorFound) << "Motion JPEG is offered";
    EXPECT_TRUE(previewPlayed) << "the preview played the video";
    const RunResult probe = journey::Run(QStringLiteral("ffprobe"),
                                { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                  QStringLiteral("format=format_name:stream=codec_name,width,height,nb_frames"),
                                  QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), video });
    EXPECT_EQ(probe.status, 0) << probe.err.toStdString();
    EXPECT_EQ(probe.err.toStdString(), "");
    EXPECT_TRUE(probe.out.contains(QStringLiteral("codec_name=mjpeg"))) << probe.out.toStdString();
    EXPECT_TRUE(probe.out.contains(QStringLiteral("format_name=avi"))) << probe.out.toStdString();

    // The VRML world.
    const QString world = Out(QStringLiteral("head.wrl"));
    m_prompts->AnswerFile(QStringLiteral("SaveVRML"), world);
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(CZiruruzRoom::kFile, CZiruruzRoom::kSaveVrml));
    // It reports problems on its standard error and ends with 0 anyway.
    const RunResult parsed = journey::Run(QStringLiteral("tovrmlx3d"), { world });
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.err.toStdString(), "");
    EXPECT_TRUE(parsed.out.contains(QStringLiteral("IndexedFaceSet")));
    EXPECT_TRUE(parsed.out.contains(QStringLiteral("PixelTexture")));

    // The print, to a PDF file.
    const QString pdf = Out(QStringLiteral("head.pdf"));
    m_prompts->PrintTo(pdf);
    ASSERT_TRUE(Click(room, CZiruruzRoom::kPrint));
    const RunResult info = journey::Run(QStringLiteral("pdfinfo"), { pdf });
    EXPECT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.out.toStdString();
    const RunResult page = journey::Run(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                                             QStringLiteral("-singlefile"), pdf, Out(QStringLiteral("print")) });
    EXPECT_EQ(page.status, 0) << page.err.toStdString();
    const QImage printed(Out(QStringLiteral("print.png")));
    EXPECT_FALSE(printed.isNull());
    int inked = 0;
    for (int y = 0; y < printed.height(); y += 2)
        for (int x = 0; x < printed.width(); x += 2)
            inked += qGray(printed.pixel(x, y)) < 200;
    EXPECT_GT(inked, 50) << "the printed page shows the head";

    // The e-mail: the mail settings on first use, then the send dialog.
    TestMailServer server;
    ASSERT_TRUE(server.Started());
    Driver::Get().When(
        "the mail settings", [] { return static_cast<QWidget*>(TopLevel<CMailPrefDlg>()); },
        [&](QWidget* found) {
            auto* prefs = static_cast<CMailPrefDlg*>(found);
            Wait(200);
            Type(prefs->address(), QStringLiteral("ann@example.org"));
            Type(prefs->fullName(), QStringLiteral("Ann Lee"));
            Type(prefs->server(), QStringLiteral("127.0.0.1"));
            Type(prefs->port(), QString::number(server.Port()));
            Shoot(ShotDir(), QStringLiteral("04d-mail-settings"));
            PressDefault(prefs);
        });
    Driver::Get().When(
        "the send dialog", [] {
            auto* send = TopLevel<CSendMailDlg>();
            return send && !TopLevel<CMailPrefDlg>() && QApplication::activeModalWidget() == send
                ? static_cast<QWidget*>(send) : nullptr;
        },
        [](QWidget* found) {
            auto* send = static_cast<CSendMailDlg*>(found);
            Wait(200);
            Type(send->to(), QStringLiteral("bob@example.org"));
            send->body()->setFocus();
            QTest::keyClicks(send->body(), QStringLiteral("Here is the head."));
            Shoot(ShotDir(), QStringLiteral("04e-send-mail"));
            PressDefault(send);
        });
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(CZiruruzRoom::kMail, CZiruruzRoom::kMailImage));
    Driver::Get().Settle();
    const ParsedMessage mail = ParsedMessage::Parse(server.MessagePath(1));
    ASSERT_TRUE(mail.ok) << "a message reached the server";
    EXPECT_EQ(mail.problems, "");
    EXPECT_EQ(mail.Header("Subject"), "Message from Vultora");
    EXPECT_EQ(mail.fromName, "Ann Lee");
    EXPECT_EQ(mail.attachmentType, "image/jpeg");
    EXPECT_EQ(mail.body.find("Here is the head."), 0u);
    const QImage attached = QImage::fromData(QByteArray::fromStdString(mail.attachment), "JPEG");
    EXPECT_EQ(attached.size(), QSize(400, 300)) << "the attached picture";
    EXPECT_NE(server.Envelope(1).find("bob@example.org"), std::string::npos);
}

// The Service room: tooltips at level 2, sounds off.
void Journey::ChangeSettings()
{
    ASSERT_NO_FATAL_FAILURE(SwitchTo(CVTRoom::kToService, "ServiceRoom"));
    ASSERT_TRUE(Click(Room(), CServiceRoom::kPageGeneral));
    Wait(200);
    for (int i = 0; i < 3 && m_app->Settings().current.toolTipLevel != 2; ++i) {
        ASSERT_TRUE(Click(Room(), CServiceRoom::kTipLevel));
        Wait(100);
        // The room keeps its values until it closes: read the label's step.
        if (static_cast<CServiceRoom*>(Room())->Value(CServiceRoom::kTipLevel) == 2)
            break;
    }
    EXPECT_EQ(static_cast<CServiceRoom*>(Room())->Value(CServiceRoom::kTipLevel), 2);
    Shot("05a-service-tooltips");
    ASSERT_TRUE(Click(Room(), CServiceRoom::kPageSound));
    Wait(200);
    QWidget* sound = FindControl(Room(), CServiceRoom::kPlaySound);
    ASSERT_TRUE(sound);
    // The test runs with a sound device of its own (tests/journey/with-sound.sh):
    // the switch answers, off, on and off again.
    const bool device = CKXWavePlayer::Instance().IsReady();
    if (qEnvironmentVariableIsSet("CI"))
        EXPECT_TRUE(device) << "no sound device: scripts/setup installs PulseAudio for the tests";
    auto soundValue = [this] { return static_cast<CServiceRoom*>(Room())->Value(CServiceRoom::kPlaySound); };
    if (device) {
        EXPECT_TRUE(sound->isEnabled());
        for (int expected : { soundValue() ? 0 : 1, soundValue() ? 1 : 0, 0 }) {
            if (soundValue() == expected)
                continue;
            ASSERT_TRUE(Click(Room(), CServiceRoom::kPlaySound));
            Wait(100);
            EXPECT_EQ(soundValue(), expected);
        }
    }
    if (soundValue() != 0) {
        ASSERT_TRUE(Click(Room(), CServiceRoom::kPlaySound));
        Wait(100);
    }
    EXPECT_EQ(soundValue(), 0);
    Shot("05b-service-sounds");
}

// The project saved; the program ended and started again on it, first as
// its own process, then here; a second start hands another project over.
void Journey::SaveAndRestart()
{
    ASSERT_NO_FATAL_FAILURE(SwitchTo(CVTRoom::kToHead, "HeadRoom"));
    EXPECT_EQ(m_app->Settings().current.toolTipLevel, 2) << "the Service room handed its values over";
    EXPECT_EQ(m_app->Settings().gui.playSound, 0);
    // The mouse resting on a control shows its tip, the text of level 2.
    QWidget* build = FindControl(Room(), CHeadRoom::kConvert);
    ASSERT_TRUE(build);
    QTest::mouseMove(build, build->rect().center() + QPoint(0, 1));
    QTest::mouseMove(build, build->rect().center());
    CToolTipWnd* tip = nullptr;
    EXPECT_TRUE(WaitFor([&tip] { return (tip = TopLevel<CToolTipWnd>()) != nullptr; }, 5000)) << "a tooltip";
    if (tip) {
        EXPECT_EQ(tip->TextFor(build), CToolTipWnd::LevelText(Wnd()->File(), "TIP_CONVERT", 2));
        EXPECT_NE(tip->TextFor(build), CToolTipWnd::LevelText(Wnd()->File(), "TIP_CONVERT", 1));
        Shot("05c-tooltip-level-2");
    }
    QTest::mouseMove(Room(), QPoint(5, 5));
    m_projectPath = Out(QStringLiteral("journey.vtp"));
    m_prompts->AnswerFile(QStringLiteral("SaveProject"), m_projectPath);
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(CHeadRoom::kFileButton, CHeadRoom::kSaveProjectAs, "06a-project-menu"));
    ASSERT_TRUE(QFileInfo::exists(m_projectPath));
    EXPECT_FALSE(Project().IsModified());
    // Run from its build tree, the program registers no file type for the
    // user: its entry would hide an installed package's and break with the
    // tree (the registration itself is FileTypeTest's).
    EXPECT_FALSE(QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                   + QStringLiteral("/applications/") + QLatin1String(CFileTypeRegistrar::kDesktopName)));
    const RunResult info = journey::Run(Vtptool(), { QStringLiteral("info"), m_projectPath });
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_FALSE(json.isEmpty()) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("\"keyframes\": [1,2,3]"))) << info.out.toStdString();
    const QJsonObject bands = json.value(QStringLiteral("bands")).toObject();
    EXPECT_EQ(bands.value(QStringLiteral("front_bottom")).toInt(), Project().GetFrontBandBottom());
    EXPECT_EQ(json.value(QStringLiteral("hints")).toObject().value(QStringLiteral("nose")).toObject().value(QStringLiteral("set")).toInt(), 1);

    // The user ends the program with its close button.
    ASSERT_TRUE(Click(Room(), CVTRoom::kClose));
    ASSERT_TRUE(WaitFor([this] { return !Wnd()->isVisible(); }));
    CheckQuiet("saving and ending");
    m_app->Finish();
    m_app.reset();

    // Started again as its own process, on the saved project.
    QProcess first;
    first.setProcessChannelMode(QProcess::SeparateChannels);
    first.start(Program(), { m_projectPath });
    ASSERT_TRUE(first.waitForStarted(10000));
    QString firstLog;
    auto logOfFirst = [&] {
        firstLog += QString::fromLocal8Bit(first.readAllStandardError());
        return firstLog;
    };
    ASSERT_TRUE(WaitFor([&] { return logOfFirst().contains(QStringLiteral("Opened ") + m_projectPath); }, 20000))
        << firstLog.toStdString();
    Wait(1500);
    Shot("06b-started-again");

    // A second start with another project hands it to the first and ends.
    const QString other = Out(QStringLiteral("other.vtp"));
    ASSERT_TRUE(QFile::copy(BuildDir() + QStringLiteral("/samples/sample.vtp"), other));
    const RunResult second = journey::Run(Program(), { other }, 20000);
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(WaitFor([&] { return logOfFirst().contains(QStringLiteral("Opened ") + other); }, 20000))
        << firstLog.toStdString();
    Wait(1000);
    Shot("06c-second-start-handed-over");
    first.terminate();
    if (!first.waitForFinished(5000))
        first.kill();
    first.waitForFinished(5000);
    logOfFirst();
    for (const QString& line : firstLog.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.contains(QStringLiteral("Resource missing")) || line.startsWith(QStringLiteral("vtplus: ")))
            << "the program's log: " << line.toStdString();
    EXPECT_FALSE((second.err).contains(QStringLiteral("Resource missing"))) << second.err.toStdString();

    // And once more here, to look inside: the keyframes and the settings
    // came back.
    ASSERT_NO_FATAL_FAILURE(StartProgram({ m_projectPath }));
    ASSERT_TRUE(WaitFor([this] { return Project().GetPathName() == m_projectPath.toStdString(); }));
    const C3DEffectArray& strip = Project().GetEffectArray();
    EXPECT_EQ(strip.CountKeyframes(), 3);
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_TRUE(strip.IsFilled(slot)) << slot;
        EXPECT_TRUE(strip.GetThumbnail(slot) && !strip.GetThumbnail(slot)->IsEmpty()) << slot;
    }
    EXPECT_EQ(m_app->Settings().current.toolTipLevel, 2);
    EXPECT_EQ(m_app->Settings().gui.playSound, 0);
    EXPECT_EQ(m_app->Settings().gui.showHelpHelpDlg, 0) << "the help introduction was turned off";
    ASSERT_NO_FATAL_FAILURE(SwitchTo(CVTRoom::kToZiruruz, "ZiruruzRoom"));
    Wait(500);
    Shot("06d-keyframes-back");
    CheckQuiet("started again");
}

} // namespace

TEST_F(Journey, TheRoadOfOneHead)
{
    // 1. An empty profile: the program starts in the Head room and shows
    // its help introduction once.
    m_errorLines = CErrorLog::Instance().Count();
    ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    ASSERT_STREQ(Wnd()->Room()->RoomName(), "HeadRoom");
    m_prompts->Expect(QStringLiteral("IDS_HELP_INTRO"), IDOK_RESULT, QStringLiteral("01a-help-introduction"), true);
    ASSERT_TRUE(WaitFor([this] { return !m_prompts->Shown().empty(); }, 5000)) << "the help introduction";
    Driver::Get().Settle();
    Shot("01b-start");
    CheckQuiet("start");

    // 2. The Head room: photos, hints, the build.
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(false, StudioPhoto(QStringLiteral("lps_front.png"))));
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(true, StudioPhoto(QStringLiteral("lps_profile_left.png"))));
    ASSERT_NO_FATAL_FAILURE(PlaceHints());
    ASSERT_TRUE(Click(Room(), CHeadRoom::kConvert));
    ASSERT_TRUE(WaitFor([this] { return Project().GetObject() && Project().GetObject()->ModelVertices().GetSize() > 100; }))
        << "the head was built";
    Wait(500);
    Shot("02e-head-built");
    // Then turned and brought closer with the camera controls.
    QWidget* turn = FindControl(Room(), CHeadRoom::kCameraRotate);
    QWidget* zoom = FindControl(Room(), CHeadRoom::kCameraDistance);
    ASSERT_TRUE(turn && zoom);
    const float before = Wnd()->View3D()->Camera().RotationY();
    const int distance = CCameraState::Shared().distance;
    Drag(turn, turn->rect().center(), turn->rect().center() + QPoint(70, 0));
    Drag(zoom, zoom->rect().center(), zoom->rect().center() - QPoint(0, 60));  // up: nearer
    EXPECT_NE(Wnd()->View3D()->Camera().RotationY(), before) << "the head turned";
    EXPECT_LT(CCameraState::Shared().distance, distance) << "the head came closer";
    Wait(300);
    Shot("02f-head-turned");
    WindowShot("window-head-room");
    CheckQuiet("the Head room");

    // 3. The Ziruruz room.
    ASSERT_NO_FATAL_FAILURE(ShapeAndAnimate());
    CheckQuiet("the Ziruruz room");

    // 4. Out: picture, video, world, print, mail.
    ASSERT_NO_FATAL_FAILURE(SendOut());
    CheckQuiet("sending out", 1);

    // 5. The Service room.
    ASSERT_NO_FATAL_FAILURE(ChangeSettings());
    CheckQuiet("the Service room");

    // 6. Saved, ended, started again.
    ASSERT_NO_FATAL_FAILURE(SaveAndRestart());
}

// What the user made stays: a damaged file is named and refused, a rebuilt
// head keeps the keyframes, fast clicks on the rooms end in the last room
// clicked, a recalled keyframe shows its effect, and Enter on the question
// before closing saves the project.
TEST_F(Journey, KeepsWhatTheUserMade)
{
    m_errorLines = CErrorLog::Instance().Count();
    const QString kept = Out(QStringLiteral("kept.vtp"));
    const QString cut = Out(QStringLiteral("cut.vtp"));
    QFile::remove(kept);
    ASSERT_TRUE(QFile::copy(BuildDir() + QStringLiteral("/samples/sample.vtp"), kept));
    QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
    {
        QFile whole(kept), part(cut);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && part.open(QIODevice::WriteOnly));
        part.write(whole.read(whole.size() * 2 / 5));
    }
    {
        // No introductions; transitions on, as a new user has them.
        CProfile profile;
        profile.WriteProfileInt(QStringLiteral("GUI"), QStringLiteral("ShowHelpHelpDlg"), 0);
        profile.WriteProfileInt(QStringLiteral("GUI"), QStringLiteral("PlayVideo"), 1);
        profile.Sync();
    }
    ASSERT_NO_FATAL_FAILURE(StartProgram({}));

    // A project cut short says so, with its name.
    m_prompts->Expect(QStringLiteral("IDS_PROJECT_DAMAGED"), IDOK_RESULT, QStringLiteral("07a-damaged-project"));
    EXPECT_FALSE(Wnd()->OpenDocument(cut));
    CheckQuiet("a damaged project");

    // The sample with its four keyframes, built anew.
    ASSERT_TRUE(Wnd()->OpenDocument(kept));
    const C3DEffectArray& strip = Project().GetEffectArray();
    ASSERT_EQ(strip.CountKeyframes(), 4);
    const C3DObject* before = Project().GetObject();
    ASSERT_TRUE(Click(Room(), CHeadRoom::kConvert));
    ASSERT_TRUE(WaitFor([&] { return Project().GetObject() != before; })) << "the head was built again";
    EXPECT_EQ(strip.CountKeyframes(), 4) << "a rebuild keeps the keyframes";
    EXPECT_TRUE(Project().IsModified());
    CheckQuiet("the rebuild");

    // In the Ziruruz room the strip plays and a keyframe recalls its look.
    ASSERT_NO_FATAL_FAILURE(SwitchTo(CVTRoom::kToZiruruz, "ZiruruzRoom"));
    EXPECT_TRUE(FindControl(Room(), CZiruruzRoom::kPlay) && FindControl(Room(), CZiruruzRoom::kPlay)->isEnabled());
    const int last = strip.LastKeyframe();
    while (CZiruruzValues::Shared().slot > last && Click(Room(), CZiruruzRoom::kScrollLeft)) {
    }
    while (CZiruruzValues::Shared().slot < last && Click(Room(), CZiruruzRoom::kScrollRight)) {
    }
    ASSERT_TRUE(Click(Room(), CZiruruzRoom::kFilmIn));
    CPose pose;
    ASSERT_TRUE(CPoseReader::ReadShape(*Wnd()->View3D()->Object(), pose));
    const CZiruruzValues& values = CZiruruzValues::Shared();
    if (values.effect <= 20)
        EXPECT_EQ(Ziruruz()->EffectSlider()->GetPos(), std::clamp(pose.Amount(values.effect - 1), 0, 100));
    Wait(300);
    Shot("07b-keyframe-recalled");
    CheckQuiet("the recalled keyframe");

    // Quick clicks on the room selectors while the clips play: the room
    // shown in the end is the last one clicked.
    const int selectors[] = { CVTRoom::kToHead, CVTRoom::kToService, CVTRoom::kToZiruruz, CVTRoom::kToHead,
                              CVTRoom::kToService };
    for (int round = 0; round < 4; ++round) {
        for (int id : selectors) {
            if (QWidget* selector = FindControl(Room(), id))
                ClickAt(selector, selector->rect().center());
            Wait(60);
        }
    }
    ASSERT_TRUE(WaitFor([&] { return Wnd()->PendingRoom().empty() && Wnd()->RoomCode() == 'p'; }, 20000))
        << "ended in " << Wnd()->RoomCode();
    Wait(500);
    Shot("07c-last-room-clicked");
    CheckQuiet("fast room clicks");

    // Closing with unsaved changes asks; Enter saves, then the program ends.
    m_prompts->ExpectKey(QStringLiteral("IDS_QUIT_UNSAVED"), Qt::Key_Return, QStringLiteral("07d-save-before-closing"));
    ASSERT_TRUE(Click(Room(), CVTRoom::kClose));
    ASSERT_TRUE(WaitFor([this] { return !Wnd()->isVisible(); }));
    CheckQuiet("closing");
    EXPECT_FALSE(Project().IsModified());
    const RunResult info = journey::Run(Vtptool(), { QStringLiteral("info"), kept });
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("\"keyframes\": [1,2,3,4]"))) << info.out.toStdString();
}
