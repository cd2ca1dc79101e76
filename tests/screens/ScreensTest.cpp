// SPDX-License-Identifier: GPL-3.0-or-later
// Every room, dialog and message of the program on the bundled sample
// project, photographed as it shows on the screen at the scale the run is
// given (QT_SCALE_FACTOR): the program runs in this process with its own
// prompts, so the real file dialogs and message boxes open; each one is
// photographed over the main window and closed again. The pictures are for
// looking at (scripts/screenshots); the test fails when a window that
// should open does not, or a picture comes out blank.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/head/CHeadRoom.h"
#include "app/hints/CHintDlg.h"
#include "app/mail/CMailPrefDlg.h"
#include "app/files/CPreviewOpenDlg.h"
#include "app/files/CPreviewSaveDlg.h"
#include "app/files/CSaveVideoDlg.h"
#include "app/mail/CSendMailDlg.h"
#include "app/service/CServiceRoom.h"
#include "app/photos/CTGetImageDialog.h"
#include "app/photos/CTRotateDialog.h"
#include "app/shell/CVTMainWnd.h"
#include "app/shell/CVTPlusApp.h"
#include "app/ziruruz/CZiruruzRoom.h"
#include "skin/CKXMenu.h"
#include "skin/CPlainPrompts.h"
#include "skin/CTAbout.h"
#include "skin/CTErrorDialog.h"
#include "skin/CTHelpDialog.h"
#include "skin/CToolTipWnd.h"
#include "tests/journey/JourneyControls.h"
#include "tests/journey/JourneyDriver.h"
#include "tests/screens/ScreenPaths.h"

using namespace journey;

namespace {

// A picture of one flat colour is a window that did not draw.
bool Blank(const QImage& image)
{
    // A null image counts as blank.
    if (image.isNull())
        return true;
    // Every seventh pixel in both directions is compared against the top-left one. One differing
    // sample is enough to count as drawn; a window whose detail falls only between samples would
    // still count as blank.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// m_app is created in the test body. TearDown ends the run and installs plain prompts again, so
// whatever follows starts with them.
class Screens : public testing::Test {
protected:
    void TearDown() override
    {
        journey::EndRun(m_app);
        CUiPrompts::Install(std::make_unique<CPlainPrompts>());
    }

    CVTMainWnd* Wnd() { return m_app->MainWnd(); }
    // Room() asks the main window each time, so it follows the room in use after SwitchTo.
    QWidget* Room() { return Wnd()->Room(); }

    // The main window and window over it, as the screen shows them.
    void Shot(const QString& name, QWidget* window = nullptr)
    {
        // Gives the windows time to paint before the screen is read.
        Wait(400);
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_TRUE(screen);
        // The main window's frame is joined with the given window's frame. A dialog reaching past
        // the main window is then photographed whole.
        QRect area = Wnd()->frameGeometry();
        if (window && window != Wnd())
            area = area.united(window->frameGeometry());
        // Window id 0 grabs from the whole screen at those coordinates. The picture therefore
        // holds whatever overlaps there, as it shows.
        const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        // The folder is made before every save, since the first shot may find it missing.
        QDir().mkpath(screens::ShotDir());
        const QString path = screens::ShotDir() + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        EXPECT_FALSE(Blank(shot.toImage())) << "blank: " << name.toStdString();
        // The set keeps each name once; the test prints them at the end.
        m_taken.insert(name.toStdString());
    }

    // When a top-level window of type T opens: photograph it, then close it
    // with close (reject when none is given).
    template <class T>
    void ShootWhen(const QString& name, std::function<void(T*)> close = {}, std::function<void(T*)> before = {})
    {
        // Registers a watch with the driver that fires when a top-level T appears. The handler
        // waits, runs before (for example to fill in fields), photographs, then closes with close,
        // or rejects. A window that is not a QDialog and has no close function stays open.
        Driver::Get().When(name.toStdString(), [] { return static_cast<QWidget*>(TopLevel<T>()); },
                           [this, name, close, before](QWidget* found) {
                               auto* window = static_cast<T*>(found);
                               Wait(300);
                               if (before)
                                   before(window);
                               Shot(name, window);
                               if (close)
                                   close(window);
                               else if (auto* dialog = qobject_cast<QDialog*>(found))
                                   dialog->reject();
                           });
    }

    void Settle(const char* step)
    {
        SCOPED_TRACE(step);
        // Lets the driver run pending events and watches up to 60000. Every failure it gathered
        // becomes a test failure under this step's trace.
        Driver::Get().Settle(60000);
        for (const std::string& failure : Driver::Get().TakeFailures())
            ADD_FAILURE() << failure;
    }

    void ClickRoom(int id, const char* what) { ASSERT_TRUE(Click(Room(), id)) << what; }

    // Opens the menu behind a button (photographed) and chooses an entry.
    void ChooseFromMenu(int buttonId, int entryId, const QString& shot = {})
    {
        // The watch is registered before the button is clicked, so the driver is already looking
        // when the menu opens. It photographs the menu only when a shot name is given.
        Driver::Get().When("the menu for " + std::to_string(entryId), [] { return static_cast<QWidget*>(TopLevel<CKXMenu>()); },
                           [this, entryId, shot](QWidget* menu) {
                               Wait(200);
                               if (!shot.isEmpty())
                                   Shot(shot, menu);
                               // A missing entry fails with its id.
                               EXPECT_TRUE(ChooseEntry(static_cast<CKXMenu*>(menu), entryId)) << entryId;
                           });
        ASSERT_TRUE(Click(Room(), buttonId)) << "the button " << buttonId;
    }

    void SwitchTo(int selectorId, const char* roomName)
    {
        ASSERT_TRUE(Click(Room(), selectorId)) << roomName;
        // Waits until the main window reports the room with the expected RoomName, then gives it
        // 600 more to draw.
        ASSERT_TRUE(WaitFor([&] { return Room() && std::string(Wnd()->Room()->RoomName()) == roomName; })) << roomName;
        Wait(600);
    }

    void HeadRoom();
    void ZiruruzRoom();
    void ServiceRoom();

    // m_app stays null until the test body creates the program; TearDown hands it to EndRun.
    std::unique_ptr<CVTPlusApp> m_app;
    std::set<std::string> m_taken;
};

void Screens::HeadRoom()
{
    // In each step below, the watch for a window is registered before the click that opens it.
    // Settle then waits until that window has been handled.
    Shot(QStringLiteral("room-head"));
    ShootWhen<CTAbout>(QStringLiteral("dialog-about"));
    ClickRoom(CHeadRoom::kAbout, "about");
    Settle("about");
    ShootWhen<CTHelpDialog>(QStringLiteral("overlay-help-head"), [](CTHelpDialog* help) { QTest::keyClick(help, Qt::Key_Escape); });
    ClickRoom(CHeadRoom::kHelp, "help");
    Settle("help");

    // The hints dialog, its three pages.
    Driver::Get().When("the hints dialog", [] { return static_cast<QWidget*>(Visible<CHintDlg>()); },
                       [this](QWidget* found) {
                           auto* hints = static_cast<CHintDlg*>(found);
                           Wait(300);
                           // Photographs the three pages, pressing Next after each, then Cancel.
                           // The shot uses hints->window(), the top-level window the dialog lives
                           // in.
                           for (int page = 1; page <= 3; ++page) {
                               Shot(QStringLiteral("dialog-hints-page%1").arg(page), hints->window());
                               Click(hints, CHintDlg::kNext);
                               Wait(200);
                           }
                           Click(hints, CHintDlg::kCancel);
                       });
    ClickRoom(CHeadRoom::kOpenHints, "hints");
    Settle("hints");

    // The photo dialog: a tooltip of its own, the open dialog with its
    // preview (the front photo chosen in it), the photo, the tilt dialog.
    const QString photoPath = QStringLiteral(VT_TEST_DATA_DIR "/head/lps_front.png");
    Driver::Get().When("the photo dialog", [] { return static_cast<QWidget*>(TopLevel<CTGetImageDialog>()); },
                       [this, photoPath](QWidget* found) {
        auto* photo = static_cast<CTGetImageDialog*>(found);
        Wait(300);
        QAbstractButton* file = photo->Control(CTGetImageDialog::IdFile);
        // Two moves, the second one pixel over, make sure a move event lands on the file button. A
        // tooltip is then expected within 4000.
        QTest::mouseMove(file, file->rect().center());
        QTest::mouseMove(file, file->rect().center() + QPoint(1, 0));
        EXPECT_TRUE(WaitFor([] { return TopLevel<CToolTipWnd>() != nullptr; }, 4000)) << "no tooltip over the file button";
        Shot(QStringLiteral("tooltip-photo-dialog"), photo);
        // This watch is set up inside the photo dialog's handler, before the file button is
        // clicked. before points the dialog at the photo's folder and name so the shot shows its
        // preview. close types the full path and Return, and rejects the dialog if that did not
        // close it.
        ShootWhen<CPreviewOpenDlg>(
            QStringLiteral("dialog-open-picture"),
            [photoPath](CPreviewOpenDlg* open) {
                // The photo's name typed and Return pressed, as a user does.
                if (auto* name = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    name->setText(photoPath);
                    QTest::keyClick(name, Qt::Key_Return);
                }
                if (open->isVisible())
                    open->reject();
            },
            [photoPath](CPreviewOpenDlg* open) {
                open->setDirectory(QFileInfo(photoPath).absolutePath());
                if (auto* name = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QFileInfo(photoPath).fileName());
                Wait(1000);
            });
        ClickAt(file, file->rect().center());
        // Choosing in the open dialog must deliver the photo to the dialog's editor within 8000.
        EXPECT_TRUE(WaitFor([photo] { return photo->Edit().HasPhoto(); }, 8000)) << "the photo chosen in the open dialog never arrived";
        Shot(QStringLiteral("dialog-photo"), photo);
        ShootWhen<CTRotateDialog>(QStringLiteral("dialog-tilt"));
        QAbstractButton* tilt = photo->Control(CTGetImageDialog::IdZRotate);
        // The tilt button is clicked only when it is enabled.
        if (tilt->isEnabled())
            ClickAt(tilt, tilt->rect().center());
        Wait(500);
        // Rejecting the photo dialog ends this handler; Settle below waits for that.
        photo->reject();
    });
    ClickRoom(CHeadRoom::kLoadFront, "front photo");
    Settle("photo dialog");

    // The file menu; opening a damaged project: the message, then the open
    // dialog again (its names must stay whole).
    const QString damaged = screens::RunDir() + QStringLiteral("/out/my head that is damaged.vtp");
    {
        // Text that is not a project, under a name with spaces, so opening it fails and the dialog
        // shown afterwards must show the name whole.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a project");
    }
    // The first open points at the damaged file and presses Return. The error message registered
    // next is expected to follow, and is closed with done(1).
    ShootWhen<CPreviewOpenDlg>(QStringLiteral("dialog-open-project"), [damaged](CPreviewOpenDlg* open) {
        open->setDirectory(QFileInfo(damaged).absolutePath());
        Wait(300);
        if (auto* name = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setText(QFileInfo(damaged).fileName());
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            open->reject();
        }
    });
    ShootWhen<CTErrorDialog>(QStringLiteral("message-error"), [](CTErrorDialog* box) { box->done(1); });
    ChooseFromMenu(CHeadRoom::kFileButton, CHeadRoom::kOpenProject, QStringLiteral("menu-head-file"));
    Settle("open a damaged project");
    // With no close given, the second open dialog is rejected after the shot. before selects the
    // damaged file so the shot shows its full name.
    ShootWhen<CPreviewOpenDlg>(QStringLiteral("dialog-open-project-after-error"), {}, [damaged](CPreviewOpenDlg* open) {
        open->setDirectory(QFileInfo(damaged).absolutePath());
        open->selectFile(damaged);
    });
    ChooseFromMenu(CHeadRoom::kFileButton, CHeadRoom::kOpenProject);
    Settle("open again");
    // The save dialog is photographed and rejected, so nothing is written.
    ShootWhen<QFileDialog>(QStringLiteral("dialog-save-project"));
    ChooseFromMenu(CHeadRoom::kFileButton, CHeadRoom::kSaveProjectAs);
    Settle("save as");
}

void Screens::ZiruruzRoom()
{
    // ASSERT_NO_FATAL_FAILURE carries a failed SwitchTo out, so the rest of this room is skipped.
    ASSERT_NO_FATAL_FAILURE(SwitchTo(CVTRoom::kToZiruruz, "ZiruruzRoom"));
    Shot(QStringLiteral("room-ziruruz"));
    // The second and third button sets (the shape effects' second half,
    // the light presets), then back to the first.
    for (int set : { 2, 3, 1 }) {
        // The set buttons' ids are taken as consecutive: set 2 is kSet1 + 1, set 3 is kSet1 + 2.
        ClickRoom(CZiruruzRoom::kSet1 + set - 1, "button set");
        Wait(300);
        // Set 1 is not photographed again; room-ziruruz already shows it.
        if (set != 1)
            Shot(QStringLiteral("room-ziruruz-set%1").arg(set));
    }
    ShootWhen<CPreviewSaveDlg>(QStringLiteral("dialog-save-picture"));
    ChooseFromMenu(CZiruruzRoom::kFile, CZiruruzRoom::kSaveImage, QStringLiteral("menu-ziruruz-file"));
    Settle("save picture");
    ShootWhen<CSaveVideoDlg>(QStringLiteral("dialog-save-video"), {}, [](CSaveVideoDlg* video) {
        // before picks the first compressor whose name contains "mjpg". When none is listed it
        // leaves the dialog's own choice.
        const int mjpg = video->Compressor()->findText(QStringLiteral("mjpg"), Qt::MatchContains);
        if (mjpg >= 0)
            video->Compressor()->setCurrentIndex(mjpg);
    });
    ChooseFromMenu(CZiruruzRoom::kFile, CZiruruzRoom::kWriteVideo);
    Settle("save video");
    ShootWhen<QPrintDialog>(QStringLiteral("dialog-print"));
    ClickRoom(CZiruruzRoom::kPrint, "print");
    Settle("print");
    // The mail settings dialog is photographed and rejected.
    ShootWhen<CMailPrefDlg>(QStringLiteral("dialog-mail-settings"));
    // The send dialog comes after the settings (asked for on first use).
    Driver::Get().When("the send dialog", [] {
        auto* send = TopLevel<CSendMailDlg>();
        // The send dialog is shot only once the settings dialog is gone and the send dialog is the
        // active modal widget.
        return send && !TopLevel<CMailPrefDlg>() && QApplication::activeModalWidget() == send ? static_cast<QWidget*>(send) : nullptr;
    }, [this](QWidget* send) {
        Wait(300);
        Shot(QStringLiteral("dialog-send-mail"), send);
        static_cast<QDialog*>(send)->reject();
    });
    ChooseFromMenu(CZiruruzRoom::kMail, CZiruruzRoom::kMailImage, QStringLiteral("menu-ziruruz-mail"));
    Settle("mail");
    ShootWhen<CTHelpDialog>(QStringLiteral("overlay-help-ziruruz"), [](CTHelpDialog* help) { QTest::keyClick(help, Qt::Key_Escape); });
    ClickRoom(CZiruruzRoom::kHelp, "help");
    Settle("help");
}

void Screens::ServiceRoom()
{
    ASSERT_NO_FATAL_FAILURE(SwitchTo(CVTRoom::kToService, "ServiceRoom"));
    const struct {
        int id;
        const char* name;
    } pages[] = { { CServiceRoom::kPageGeneral, "general" }, { CServiceRoom::kPageConvert, "convert" },
                  { CServiceRoom::kPage3D, "3d" },           { CServiceRoom::kPageVideo, "video" },
                  { CServiceRoom::kPageSound, "sound" } };
    for (const auto& page : pages) {
        if (Click(Room(), page.id)) {
            Wait(300);
            Shot(QStringLiteral("room-service-%1").arg(QLatin1String(page.name)));
        }
    }
    ShootWhen<CTHelpDialog>(QStringLiteral("overlay-help-service"), [](CTHelpDialog* help) { QTest::keyClick(help, Qt::Key_Escape); });
    ClickRoom(CServiceRoom::kHelp, "help");
    Settle("help");
    // Closing with unsaved changes asks first: the question, then Cancel.
    m_app->Project().SetModified(1);
    // Rejecting the question is Cancel, so the program stays open and TearDown ends it.
    ShootWhen<CTErrorDialog>(QStringLiteral("message-unsaved-changes"), [](CTErrorDialog* box) { box->reject(); });
    ClickRoom(CVTRoom::kClose, "close");
    Settle("close");
}

TEST_F(Screens, EveryRoomDialogAndMessage)
{
    // The first start's help message comes with the Head room.
    ShootWhen<CTErrorDialog>(QStringLiteral("message-help-intro"), [](CTErrorDialog* box) { box->done(1); });
    // Plain prompts are installed before the program is created.
    CUiPrompts::Install(std::make_unique<CPlainPrompts>());
    m_app = std::make_unique<CVTPlusApp>();
    // The test expects -1 from Start; any other value fails as a program that did not start.
    ASSERT_EQ(m_app->Start({ QStringLiteral(VT_BINARY_DIR "/samples/sample.vtp") }), -1) << "the program did not start";
    ASSERT_TRUE(WaitFor([this] { return Wnd()->isVisible() && Room(); }));
    Settle("start");
    // Gives the Head room time to finish drawing before the first shot.
    Wait(1500);
    ASSERT_NO_FATAL_FAILURE(HeadRoom());
    ASSERT_NO_FATAL_FAILURE(ZiruruzRoom());
    ASSERT_NO_FATAL_FAILURE(ServiceRoom());
    std::string taken;
    // The names are joined with spaces and printed with their count and folder, for the
    // screenshots script to read.
    for (const std::string& name : m_taken)
        taken += name + " ";
    std::printf("%zu pictures in %s: %s\n", m_taken.size(), qPrintable(screens::ShotDir()), taken.c_str());
}

} // namespace
