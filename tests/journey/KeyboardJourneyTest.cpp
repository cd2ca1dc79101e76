// SPDX-License-Identifier: GPL-3.0-or-later
// The road of one head without a mouse: from an empty profile, with keys
// only (Tab, Space, Enter, arrows, Page keys, Insert, the mnemonics, Alt+2
// and Ctrl+S), two photos go in through the photo dialog, the hints are
// placed, the head is built, an effect is given its strength, the head is
// turned between two keyframes and the project is saved; then it is read
// back. Not one mouse event reaches the program on the way.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>

#include "app/room/CCameraControls.h"
#include "app/room/CCameraState.h"
#include "app/head/CHeadRoom.h"
#include "app/hints/CHintDlg.h"
#include "app/photos/CTGetImageDialog.h"
#include "app/shell/CVTMainWnd.h"
#include "app/shell/CVTPlusApp.h"
#include "app/ziruruz/CZiruruzRoom.h"
#include "app/room/CZiruruzValues.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "project/CFaceProject.h"
#include "skin/CPlainPrompts.h"
#include "skin/CTButton.h"
#include "skin/CTErrorDialog.h"
#include "skin/CTWnd.h"
#include "tests/journey/JourneyDriver.h"
#include "tests/journey/JourneyPaths.h"
#include "tests/journey/JourneyPrompts.h"

using namespace journey;

namespace {

// Counts every mouse button, wheel and double click the program receives.
class MouseWatch : public QObject {
public:
    int events = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            ++events;
            break;
        default: break;
        }
        return false;
    }
};

int IdOf(const QWidget* widget)
{
    if (auto* button = dynamic_cast<const CTButton*>(widget))
        return button->ControlId();
    if (auto* window = dynamic_cast<const CTWnd*>(widget))
        return window->ControlId();
    return -1;
}

// The key to whatever has the keyboard in window.
void Press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = window->window()->focusWidget();
    QTest::keyClick(focus ? focus : window->window(), Qt::Key(key), modifiers);
}

// Tab until the focus is on wanted (a widget, or a control id); false when
// Tab never gets there.
bool TabTo(QWidget* window, const std::function<bool(QWidget*)>& wanted)
{
    for (int i = 0; i < 60; ++i) {
        if (QWidget* focus = window->window()->focusWidget(); focus && wanted(focus))
            return true;
        Press(window, Qt::Key_Tab);
    }
    return false;
}
bool TabTo(QWidget* window, QWidget* target)
{
    return target && TabTo(window, [target](QWidget* focus) { return focus == target; });
}
bool TabToId(QWidget* window, int id)
{
    return TabTo(window, [id](QWidget* focus) { return IdOf(focus) == id; });
}

class KeyboardJourney : public testing::Test {
protected:
    void TearDown() override
    {
        journey::EndRun(m_app);
        CUiPrompts::Install(std::make_unique<CPlainPrompts>());
    }

    CVTMainWnd* Wnd() { return m_app->MainWnd(); }
    // The window has the keyboard again after a dialog (a desktop's window
    // manager gives it back; the bare X server of the test does not always).
    void Mnemonic(int key, Qt::KeyboardModifiers modifiers = Qt::AltModifier)
    {
        if (!Wnd()->isActiveWindow()) {
            Wnd()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Wnd()));
        }
        QTest::keyClick(Wnd(), Qt::Key(key), modifiers);
    }

    // The photo dialog from its mnemonic: Tab to "File", Space (the file
    // comes from the prompts), the background goes by itself, Tab to OK, Space.
    void LoadPhoto(bool side, const QString& path)
    {
        m_prompts->AnswerFile(QStringLiteral("OpenImage"), path);
        bool done = false;
        Driver::Get().When(
            side ? "the side photo dialog" : "the front photo dialog",
            [] { return static_cast<QWidget*>(TopLevel<CTGetImageDialog>()); },
            [&](QWidget* found) {
                auto* dialog = static_cast<CTGetImageDialog*>(found);
                Wait(200);
                if (!TabTo(dialog, dialog->Control(CTGetImageDialog::IdFile))) {
                    dialog->reject();
                    return;
                }
                Press(dialog, Qt::Key_Space);
                if (!WaitFor([dialog] { return dialog->Edit().HasPhoto(); }, 5000) ||
                    !TabTo(dialog, dialog->Control(CTGetImageDialog::IdOk))) {
                    dialog->reject();
                    return;
                }
                Shoot(ShotDir(), side ? QStringLiteral("k02-side-photo") : QStringLiteral("k01-front-photo"));
                Press(dialog, Qt::Key_Space);
                done = true;
            });
        Mnemonic(side ? Qt::Key_S : Qt::Key_F);
        Driver::Get().Settle();
        ASSERT_TRUE(done) << "the photo dialog by keys";
        const CKXDib* photo = side ? m_app->Project().GetSideImage() : m_app->Project().GetFrontImage();
        ASSERT_TRUE(photo && !photo->IsEmpty());
    }

    // The hints dialog from its mnemonic: Next, "Place automatically", OK.
    void PlaceHints()
    {
        bool done = false;
        Driver::Get().When(
            "the hints dialog", [] { return static_cast<QWidget*>(Visible<CHintDlg>()); },
            [&](QWidget* found) {
                auto* face = static_cast<CHintDlg*>(found);
                Wait(300);
                for (int id : { int(CHintDlg::kNext), int(CHintDlg::kPlaceHints) }) {
                    if (!TabTo(face, face->Control(id)))
                        return;
                    Press(face, Qt::Key_Space);
                    Wait(100);
                }
                Shoot(ShotDir(), QStringLiteral("k03-hints"));
                if (TabTo(face, face->Control(CHintDlg::kOK))) {
                    Press(face, Qt::Key_Space);
                    done = true;
                }
            });
        Mnemonic(Qt::Key_H);
        Driver::Get().Settle();
        ASSERT_TRUE(done) << "the hints dialog by keys";
    }

    std::unique_ptr<CVTPlusApp> m_app;
    JourneyPrompts* m_prompts = nullptr;
};

} // namespace

TEST_F(KeyboardJourney, BuildsShapesStoresAndSavesWithoutTheMouse)
{
    MouseWatch mice;
    qApp->installEventFilter(&mice);
    CUiPrompts::Install(std::make_unique<CPlainPrompts>());
    m_app = std::make_unique<CVTPlusApp>();
    ASSERT_EQ(m_app->Start({}), -1) << "the program did not start";
    auto prompts = std::make_unique<JourneyPrompts>(CUiPrompts::Install(nullptr));
    m_prompts = prompts.get();
    CUiPrompts::Install(std::move(prompts));
    ASSERT_TRUE(WaitFor([this] { return Wnd()->isVisible() && Wnd()->Room(); }));
    // The introduction: Enter takes its OK.
    m_prompts->ExpectKey(QStringLiteral("IDS_HELP_INTRO"), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([this] { return !m_prompts->Shown().empty(); }, 5000)) << "the help introduction";
    Driver::Get().Settle();
    Wnd()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Wnd()));

    // The Head room: Alt+F, Alt+S, Alt+H, Alt+B.
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(false, TestData(QStringLiteral("head/lps_front.png"))));
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(true, TestData(QStringLiteral("head/lps_profile_left.png"))));
    ASSERT_NO_FATAL_FAILURE(PlaceHints());
    CFaceProject& project = m_app->Project();
    EXPECT_TRUE(project.GetNoseHint()->IsSet()) << "placed by the button";
    Mnemonic(Qt::Key_B);
    ASSERT_TRUE(WaitFor([&] { return project.GetObject() && project.GetObject()->ModelVertices().GetSize() > 100; }))
        << "the head was built";
    Wait(300);
    // Turned from the keyboard on the Turn control.
    ASSERT_TRUE(TabToId(Wnd(), CHeadRoom::kCameraRotate));
    Press(Wnd(), Qt::Key_Right);
    EXPECT_EQ(CCameraState::Shared().rotationY, 5);
    Shoot(ShotDir(), QStringLiteral("k04-head-built"));

    // The Ziruruz room: Alt+2; effect 2 at 60 %; two keyframes, turned between.
    Mnemonic(Qt::Key_2);
    ASSERT_TRUE(WaitFor([this] { return Wnd()->Room() && std::string(Wnd()->Room()->RoomName()) == "ZiruruzRoom"; }));
    Wait(300);
    auto* room = dynamic_cast<CZiruruzRoom*>(Wnd()->Room());
    ASSERT_TRUE(room);
    ASSERT_TRUE(TabToId(Wnd(), CZiruruzRoom::EffectButtonId(2, 1)));
    Press(Wnd(), Qt::Key_Space);
    EXPECT_EQ(CZiruruzValues::Shared().effect, 2);
    ASSERT_TRUE(TabToId(Wnd(), CZiruruzRoom::kEffectSlider));
    for (int i = 0; i < 6; ++i)
        Press(Wnd(), Qt::Key_PageUp);
    EXPECT_EQ(CZiruruzValues::Shared().amounts[1], 60);
    EXPECT_EQ(project.GetObject()->EffectAmount(), 60);
    ASSERT_TRUE(TabToId(Wnd(), CZiruruzRoom::kPreviewMiddle));
    Press(Wnd(), Qt::Key_Insert);
    ASSERT_TRUE(TabToId(Wnd(), CCameraControls::kRotateId));
    for (int i = 0; i < 6; ++i)
        Press(Wnd(), Qt::Key_Right);
    const int turned = CCameraState::Shared().rotationY;
    EXPECT_EQ(turned, 35);
    ASSERT_TRUE(TabToId(Wnd(), CZiruruzRoom::kPreviewMiddle));
    Press(Wnd(), Qt::Key_Insert);
    const C3DEffectArray& strip = project.GetEffectArray();
    EXPECT_EQ(strip.CountKeyframes(), 2);
    EXPECT_TRUE(strip.IsFilled(1) && strip.IsFilled(2));
    Shoot(ShotDir(), QStringLiteral("k05-two-keyframes"));

    // Ctrl+S: the project has no file yet, so it asks where (the prompts answer).
    const QString path = Out(QStringLiteral("keyboard.vtp"));
    QFile::remove(path);
    m_prompts->AnswerFile(QStringLiteral("SaveProject"), path);
    Mnemonic(Qt::Key_S, Qt::ControlModifier);
    Driver::Get().Settle();
    ASSERT_TRUE(QFile::exists(path)) << "saved";
    EXPECT_FALSE(project.IsModified());

    // Read back: the two keyframes and the head.
    CFaceProject reread;
    ASSERT_TRUE(reread.Load(path.toStdString())) << "the saved project reads";
    EXPECT_EQ(reread.GetEffectArray().CountKeyframes(), 2);
    EXPECT_GT(reread.GetObject()->ModelVertices().GetSize(), 100);

    for (const std::string& failure : Driver::Get().TakeFailures())
        ADD_FAILURE() << failure;
    for (const QString& key : m_prompts->Unexpected())
        ADD_FAILURE() << "unexpected message: " << key.toStdString();
    EXPECT_EQ(mice.events, 0) << "mouse events on the way";
    qApp->removeEventFilter(&mice);
}
