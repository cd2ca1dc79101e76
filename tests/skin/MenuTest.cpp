// SPDX-License-Identifier: GPL-3.0-or-later
// Pop-up menus: highlight and keyboard navigation, greyed entries, one
// delivery of the chosen command, placement on the screen and the picture
// taken from the skin root; tooltips: texts by level, display times and
// placement; the splash.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTimer>

#include <algorithm>

#include "skin/CKXMenu.h"
#include "skin/CSkinAccessible.h"
#include "skin/CSplashWnd.h"
#include "skin/CTButton.h"
#include "skin/CTRootWnd.h"
#include "skin/CToolTipWnd.h"
#include "tests/skin/DialogTestSkin.h"

using namespace skintest;

namespace {

// Short name for the greyed flag; greyed entries can be neither highlighted nor chosen.
constexpr int kGrey = CKXMenuEntry::kGrayed;

// Gives each test a shown 300×200 root and a RecordingRoom that owns the menus and notes every
// command it receives.
class Menus : public DialogSkinTest {
protected:
    void SetUp() override
    {
        // Only MenuIsComposedOverTheRootsPicture compiles this picture into a skin; its colour is
        // what that test finds at the menu's corner.
        WriteSolidPng("menu_room.png", 300, 200, 0xFF102030);
        root.resize(300, 200);
        root.show();
    }
    // Runs the menu with the keys pressed once it is open.
    int Track(CKXMenu& menu, std::vector<int> keys, int flags = CKXMenu::kReturnCommand)
    {
        // The timer fires only once TrackPopup's own loop is running, so the keys arrive while the
        // menu is open; keys is copied into the lambda.
        QTimer::singleShot(0, &menu, [&menu, keys] {
            for (int key : keys)
                Key(&menu, key, key == Qt::Key_S ? QStringLiteral("s") : QString());
            // If the keys left the menu open, Escape closes it, so TrackPopup always returns and
            // the test cannot hang.
            if (menu.IsOpen())
                Key(&menu, Qt::Key_Escape);
        });
        // TrackPopup blocks until the menu closes; what it returns depends on flags, as
        // AChosenCommandIsDeliveredExactlyOnce shows.
        return menu.TrackPopup(flags, 10, 10, &room);
    }

    CTRootWnd root;
    RecordingRoom room;
};

} // namespace

TEST_F(Menus, HighlightSkipsGreyedEntriesAndSeparatorsAndWraps)
{
    CKXMenu menu(file);
    menu.AppendTextEntry(kGrey, 10, "Greyed");
    menu.AppendTextEntry(0, 11, "First");
    menu.AppendTextEntry(CKXMenuEntry::kSeparator, 0, "");
    menu.AppendTextEntry(CKXMenuEntry::kChecked, 12, "Last");
    menu.AppendTextEntry(kGrey, 13, "Greyed too");
    // Indexes run 0 to 4: greyed, First, separator, Last, greyed; opening highlights the first
    // entry that can be chosen, index 1, and disables the owner while the menu is open.
    ASSERT_TRUE(menu.Open(0, 0, &room));
    EXPECT_EQ(menu.Highlighted(), 1);
    EXPECT_FALSE(room.isEnabled());
    // Up from 1 finds only the greyed 0 before it, so it wraps from the end, past the greyed 4, to
    // 3.
    Key(&menu, Qt::Key_Up);
    EXPECT_EQ(menu.Highlighted(), 3);
    // Down from 3 passes the greyed 4, wraps, passes the greyed 0 and lands on 1; the next Down
    // skips the separator at 2 to reach 3.
    Key(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.Highlighted(), 1);
    Key(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.Highlighted(), 3);
    // A checked entry can still be chosen: Return gives its command 12, closes the menu and
    // enables the owner again.
    Key(&menu, Qt::Key_Return);
    EXPECT_EQ(menu.Chosen(), 12);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_TRUE(room.isEnabled());
    EXPECT_NE(sounds.log.find("play WAV_MENU_POPUP;"), std::string::npos);
}

TEST_F(Menus, ScreenReadersSeeAMenuOfItemsUnderItsOwner)
{
    // Installs the skin's accessibility interfaces before any are asked for, so the ones queried
    // below are the skin's.
    CSkinAccessible::Install();
    QWidget opener(&room);
    opener.setAccessibleName(QStringLiteral("Save"));
    opener.setFocusPolicy(Qt::StrongFocus);
    room.show();
    opener.setFocus();

    CKXMenu menu(file);
    // The opener's accessible name, Save, becomes the open menu's name, and the focus goes back to
    // the opener when the menu closes.
    menu.SetOpener(&opener);
    menu.AppendTextEntry(0, 10, "&Picture\tCtrl+P");
    menu.AppendTextEntry(CKXMenuEntry::kSeparator, 0, "");
    menu.AppendTextEntry(kGrey, 11, "Video");
    menu.AppendTextEntry(CKXMenuEntry::kChecked, 12, "Loop");
    QAccessibleInterface* owner = QAccessible::queryAccessibleInterface(&room);
    // Counted before opening, so the menu, listed last among the owner's children, is expected at
    // index controls.
    const int controls = owner->childCount();
    ASSERT_TRUE(menu.Open(0, 0, &room));

    // Listed by the owner, last, while it is open.
    ASSERT_EQ(owner->childCount(), controls + 1);
    QAccessibleInterface* face = owner->child(controls);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->object(), &menu);
    EXPECT_EQ(face->parent(), owner);
    EXPECT_EQ(owner->indexOfChild(face), controls);
    EXPECT_EQ(face->role(), QAccessible::PopupMenu);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Save")) << "named after the control it came from";

    // Separators are no items; words, key, greyed and checked as shown.
    ASSERT_EQ(face->childCount(), 3);
    const struct {
        const char* name;
        const char* key;
        bool disabled, checked;
    } items[] = { { "Picture", "Ctrl+P", false, false }, { "Video", "", true, false }, { "Loop", "", false, true } };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = face->child(i);
        ASSERT_TRUE(item && item->isValid());
        // Asking twice returns the same pointer: an item's interface is made once and then reused.
        EXPECT_EQ(item, face->child(i)) << "one interface per item";
        EXPECT_EQ(item->parent(), face);
        EXPECT_EQ(face->indexOfChild(item), i);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8(items[i].name));
        EXPECT_EQ(item->text(QAccessible::Accelerator), QString::fromUtf8(items[i].key));
        EXPECT_EQ(bool(item->state().disabled), items[i].disabled);
        EXPECT_EQ(bool(item->state().checked), items[i].checked);
        EXPECT_TRUE(menu.geometry().contains(item->rect()));
    }
    // On opening, entry 0 is highlighted, and it is the selected item and the menu's focus child.
    EXPECT_TRUE(face->child(0)->state().selected);
    EXPECT_EQ(face->focusChild(), face->child(0));
    EXPECT_TRUE(face->child(1)->actionInterface()->actionNames().isEmpty()) << "a greyed entry cannot be pressed";
    EXPECT_EQ(face->child(0)->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList { QStringLiteral("Ctrl+P") });

    // The highlight is the focused item (the separator skipped).
    Key(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.Highlighted(), 3);
    EXPECT_TRUE(face->child(2)->state().selected);
    EXPECT_EQ(face->focusChild(), face->child(2));

    // Pressed from outside, the entry is chosen; the menu leaves the tree
    // and the focus goes back to where the user was.
    face->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(menu.Chosen(), 12);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(owner->childCount(), controls);
    EXPECT_EQ(room.focusWidget(), &opener);
}

TEST_F(Menus, AMenuWithNothingSelectableNeitherHangsNorChooses)
{
    CKXMenu menu(file);
    menu.AppendTextEntry(kGrey, 10, "One");
    menu.AppendTextEntry(CKXMenuEntry::kSeparator, 0, "");
    menu.AppendTextEntry(kGrey, 11, "Two");
    // With no entry to highlight, Down and Up find nothing and Return and Space choose nothing;
    // Track's closing Escape then makes TrackPopup return 0.
    EXPECT_EQ(Track(menu, { Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Space }), 0);
    EXPECT_EQ(menu.Highlighted(), -1);
    // Lets any command that might have been posted arrive before the room's list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(room.commands.empty());

    CKXMenu empty(file);
    // No keys are scheduled here, so the empty menu has to return 0 without waiting in a loop.
    EXPECT_EQ(empty.TrackPopup(0, 0, 0, &room), 0);
}

TEST_F(Menus, AChosenCommandIsDeliveredExactlyOnce)
{
    // Both modes: with kReturnCommand the chosen id comes back as the result and nothing is sent;
    // without it TrackPopup returns 1 and the command goes to the owner.
    for (int flags : { 0, int(CKXMenu::kReturnCommand) }) {
        SCOPED_TRACE(flags);
        room.commands.clear();
        CKXMenu menu(file);
        menu.AppendTextEntry(0, 40, "IDS_SAVE");
        menu.AppendTextEntry(0, 41, "Other");
        // S, sent with the text "s", chooses entry 40.
        const int result = Track(menu, { Qt::Key_S }, flags);
        // Two turns of the event loop give a second copy of the command time to arrive, so a
        // duplicate would show in the count.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (flags & CKXMenu::kReturnCommand) {
            EXPECT_EQ(result, 40);
            EXPECT_TRUE(room.commands.empty());
        }
        else {
            EXPECT_EQ(result, 1);
            ASSERT_EQ(room.commands.size(), 1u);
            EXPECT_EQ(room.commands[0].id, 40);
        }
    }
}

TEST_F(Menus, PlacementKeepsTheMenuOnScreen)
{
    // The screen's rectangle is passed in, so the placement rule is tested without a real screen.
    const QRect screen(0, 0, 800, 600);
    const struct {
        QPoint at;
        QSize size;
        QPoint expected;
    } cases[] = {
        { { 10, 10 }, { 100, 80 }, { 10, 10 } },
        { { 750, 10 }, { 100, 80 }, { 700, 10 } },
        { { 10, 580 }, { 100, 80 }, { 10, 520 } },
        { { -20, -5 }, { 100, 80 }, { 0, 0 } },
        { { 300, 300 }, { 100, 900 }, { 300, 0 } }, // taller than the screen
        { { 300, 300 }, { 1000, 50 }, { 0, 300 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        // A menu that would run past an edge is moved back to it: at x 750 a 100-wide menu would
        // end at 850, so it starts at 800 - 100 = 700, and at y 580 an 80-high one starts at 520;
        // one larger than the screen keeps that edge at 0, and a negative point goes to 0.
        EXPECT_EQ(CKXMenu::PlaceOnScreen(c.at, c.size, screen), c.expected);
    }
}

TEST_F(Menus, MenuIsComposedOverTheRootsPicture)
{
    std::string manifest = "dib MenuRoom stored file=menu_room.png\nwnd MenuRoomWnd stored rect=0,0,1,1 images=MenuRoom\n";
    CXRFile roomFile;
    ASSERT_TRUE(Compile("menu_room", manifest, roomFile));
    // The room takes menu_room.png as its background through the compiled manifest; it is made the
    // root's content and drawn, so there is a picture to compose the menu over.
    ASSERT_EQ(room.Create(&roomFile, "MenuRoomWnd", CTWnd::kVisible, &root), CTWnd::kOk);
    root.SetContent(&room);
    room.Redraw();
    CKXMenu menu(file);
    menu.AppendTextEntry(0, 1, "Entry");
    // The screen rectangle and the open point are global coordinates taken from the root's place
    // on the real screen, so the menu opens 20 px into the root.
    menu.SetScreenRect(QRect(root.mapToGlobal(QPoint(0, 0)), root.size()));
    ASSERT_TRUE(menu.Open(root.mapToGlobal(QPoint(20, 20)).x(), root.mapToGlobal(QPoint(20, 20)).y(), &room));
    // The rounded corner leaves the room's picture showing.
    EXPECT_EQ(menu.Picture().pixel(0, 0), 0xFF102030u);
    Key(&menu, Qt::Key_Escape);
    // Escape chooses nothing: Chosen is 0.
    EXPECT_EQ(menu.Chosen(), 0);
}

// A caption that is a key is looked up; one that is already a text (a
// room's looked-up caption, a recent file's path) is shown as it is and
// never asked of the container.
TEST_F(Menus, KeysAreLookedUpAndTextsShownAsTheyAre)
{
    CXRFile texts;
    // Only IDR_OPEN has a text in this skin; IDR_NOT_THERE has none, so looking it up must reach
    // the miss listener.
    ASSERT_TRUE(Compile("menu_texts", "text IDR_OPEN stored value=\"&Open project...\"\n", texts));
    std::vector<std::string> missed;
    // Called with each name that is looked up and not found in this file.
    texts.SetMissListener([&missed](std::string_view name) { missed.emplace_back(name); });
    CKXMenu menu(&texts);
    // The first two entries come from key names; the two appended after them are texts.
    ASSERT_TRUE(menu.LoadFromMenuResource({ { 1, 0, "IDR_OPEN" }, { 2, 0, "IDR_NOT_THERE" } }));
    menu.AppendTextEntry(0, 3, "&1 /home/ann/Head.vtp");
    menu.AppendTextEntry(0, 4, "Save picture...");
    ASSERT_TRUE(menu.Open(10, 10, nullptr));
    // The ampersand in the looked-up "&Open project..." gives entry 0 the accelerator 'o', in
    // lower case; entry 2 takes '1' straight from the ampersand in its own text.
    EXPECT_EQ(menu.Entries()[0].accelerator, 'o');
    EXPECT_EQ(menu.Entries()[2].accelerator, '1');
    Key(&menu, Qt::Key_Escape);
    EXPECT_NE(std::find(missed.begin(), missed.end(), "IDR_NOT_THERE"), missed.end());
    // No key has a space and each text here has one, so a name with a space among the misses would
    // be a text looked up as a key.
    for (const std::string& name : missed)
        EXPECT_EQ(name.find(' '), std::string::npos) << name << " was asked of the container";
}

TEST(ToolTips, TextsFallBackLevelByLevel)
{
    CXRFile file;
    ASSERT_TRUE(CompileDialogSkin(file));
    const struct {
        const char* key;
        int level;
        const char* text;
    } cases[] = {
        { "TIP_OK", 1, "Confirm" },
        { "TIP_OK", 2, "Confirms the dialog." },
        { "TIP_OK", 3, "Confirms the dialog." },
        { "TIP_CANCEL", 2, "Cancel" },
        { "TIP_CONVERT", 3, "Only the most detailed text." },
        { "TIP_CONVERT", 2, "" },
        { "TIP_NONE", 1, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.level);
        // Texts fall back only downward: TIP_OK at level 3 gives its level-2 text and TIP_CANCEL
        // at level 2 its level-1 text, while TIP_CONVERT, which has only a level-3 text, gives
        // nothing at level 2.
        EXPECT_EQ(CToolTipWnd::LevelText(&file, c.key, c.level), QString::fromUtf8(c.text));
    }
    const std::pair<int, const char*> keys[] = {
        { 1, "TIP_OK" }, { 1014, "TIP_CONVERT" }, { 40063, "TIP_PREVIEW_NO" }, { 40100, "TIP_EFFECT_1_BUTTON" },
        { 40101, "TIP_EFFECT_1_BUTTON_B" }, { 40147, "TIP_EFFECT_10_BUTTON_C" }, { 40103, "" }, { 5, "" },
    };
    for (const auto& [id, key] : keys) {
        SCOPED_TRACE(id);
        // Control ids map to tip keys; an id with no key, such as 40103 or 5, gives an empty
        // string.
        EXPECT_EQ(CToolTipWnd::TipKey(id), key);
    }
}

TEST(ToolTips, ShownForARegisteredControlAndHiddenByAKey)
{
    CXRFile file;
    ASSERT_TRUE(CompileDialogSkin(file));
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    QWidget control(&owner);
    // AddTool gets an empty text below, and the text expected later is TIP_OK's at level 2, the
    // key TipKey gives for this controlId of 1.
    control.setProperty("controlId", 1);
    control.setGeometry(10, 10, 40, 20);
    control.show();
    QWidget other(&owner);
    CToolTipWnd tips;
    ASSERT_TRUE(tips.Create(&owner, &file));
    EXPECT_FALSE(tips.AddTool(&other, "never", 3500, 0, 0)); // level 0 registers nothing
    ASSERT_TRUE(tips.AddTool(&control, {}, 3500, 0, 2));
    // A control that is already registered is refused a second time, even at another level.
    EXPECT_FALSE(tips.AddTool(&control, {}, 3500, 0, 1));    // once only
    // The time given as 3500 comes back tripled for this registration.
    EXPECT_EQ(tips.DisplayTime(&control), 3 * 3500);
    // A mouse move over the control shows the tip at once; the check follows with no wait.
    Mouse(&control, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_TRUE(tips.IsShown());
    EXPECT_EQ(tips.TextFor(&control), "Confirms the dialog.");
    // Any key, here A, hides the tip.
    Key(&control, Qt::Key_A);
    EXPECT_FALSE(tips.IsShown());
}

TEST(ToolTips, PlacementKeepsTheTipOnScreen)
{
    const QRect screen(0, 0, 800, 600);
    const QSize tip(120, 40), cursor(32, 32);
    const struct {
        QPoint cursor;
        QPoint expected;
    } cases[] = {
        { { 100, 100 }, { 116, 116 } },
        { { 780, 100 }, { 680, 116 } }, // near the right edge: shifted left
        { { 100, 590 }, { 116, 560 } },
        { { -50, -50 }, { 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x() << "," << c.cursor.y());
        // The tip sits half the 32-px cursor below and right of the cursor point, 100 + 16 = 116;
        // at x 780 it would end at 916, so it moves to 800 - 120 = 680, at y 590 it moves to 600 -
        // 40 = 560, and a point off the screen clamps to 0.
        EXPECT_EQ(CToolTipWnd::Place(c.cursor, tip, cursor, screen), c.expected);
    }
}

TEST(Splash, ShownOnceAndGoneAfterItMayClose)
{
    CXRFile file;
    ASSERT_TRUE(CompileDialogSkin(file));
    // The switch is static and shared by every splash call, so it is set first and set back on at
    // the end for later tests.
    CSplashWnd::EnableSplash(true);
    EXPECT_FALSE(CSplashWnd::ShowSplash(&file, "NoSuchPicture"));
    EXPECT_FALSE(CSplashWnd::ShowSplash(nullptr, "Splash"));
    // Shown only with a file and a picture that the file has; a second call while one is up is
    // refused.
    ASSERT_TRUE(CSplashWnd::ShowSplash(&file, "Splash"));
    EXPECT_FALSE(CSplashWnd::ShowSplash(&file, "Splash")); // at most one
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Current()->CheckInterval(), CSplashWnd::kCheckMs);
    const QImage picture = CSplashWnd::Current()->Picture();
    // The picture is the skin's Splash: black at the corner, 0xFF4CC2A8 at the centre.
    EXPECT_EQ(picture.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), 0xFF4CC2A8u);
    // It stays while it may not close.
    WaitUntil([] { return false; }, 2 * CSplashWnd::kCheckMs);
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    // A QPointer, because the splash may be deleted once it closes, and the pointer then reads as
    // null.
    const QPointer<CSplashWnd> shown = CSplashWnd::Current();
    CSplashWnd::EnableSplash(false);
    // It goes at the event loop's next turn, without waiting for a check,
    // so it never stands over the window it covered.
    QCoreApplication::processEvents();
    EXPECT_TRUE(!shown || !shown->isVisible());
    // And is gone soon after (a generous bound for a loaded machine).
    EXPECT_TRUE(WaitUntil([] { return CSplashWnd::Current() == nullptr; }, 5000));
    // With the switch off, ShowSplash refuses.
    EXPECT_FALSE(CSplashWnd::ShowSplash(&file, "Splash")); // not allowed any more
    CSplashWnd::EnableSplash(true);
}
