// SPDX-License-Identifier: GPL-3.0-or-later
// The accessibility tree of every room and of the dialogs they open, as a
// screen reader walks it: every node has a role other than the unnamed
// client ("filler") and a name a person would say (never the name of a skin
// record), the current room's tab is there and selected, controls report
// their state and value, and messages report their text.

#include <QAccessible>
#include <QAccessibleValueInterface>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/hints/CHintDlg.h"
#include "image/CKXDib.h"
#include "skin/CTAbout.h"
#include "skin/CTErrorDialog.h"
#include "skin/CTHelpDialog.h"
#include "skin/CTStatic.h"
#include "tests/app/RoomFixture.h"

namespace {

// Walks the accessibility interfaces Qt gives the main window, its rooms and the dialogs they
// open. RoomFixture supplies m_wnd and Enter. SetUp adds the set of every record name in the
// window's container, so Walk can fault any node whose spoken name is just a record's name. Walk
// checks role, name and parent links at each node and counts the nodes it visits. Find and Named
// search depth first for single nodes, which the tests then probe for state, value and
// accelerator.
class AccessTree : public apptest::RoomFixture {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because m_wnd and its container only exist after it.
        RoomFixture::SetUp();
        // Only the entries' keys are kept. A widget whose accessible name falls back to its
        // record's name then shows up as a match.
        for (const auto& [name, entry] : m_wnd->File()->Entries())
            m_records.insert(QString::fromStdString(name));
    }

    // Every node under (and with) root; faults name the node by its path.
    void Walk(QAccessibleInterface* root, const QString& where)
    {
        // A std::function is needed so the lambda can call itself. It captures by reference, so it
        // updates nodes and reads m_records directly.
        std::function<void(QAccessibleInterface*, const QString&, int)> visit =
            [&](QAccessibleInterface* node, const QString& path, int depth) {
                // A cycle in the child links would recurse without end. Twelve levels is the
                // limit, and an ASSERT here returns only from this call, so only that branch
                // stops.
                ASSERT_LT(depth, 12) << "a loop in the tree at " << path.toStdString();
                ++nodes;
                const QString name = node->text(QAccessible::Name);
                // The path gives the node's place in failure messages, for example "/Build head"
                // under the room, with "?" standing for an unnamed step.
                const QString here = path + QStringLiteral("/") + (name.isEmpty() ? QStringLiteral("?") : name);
                const QObject* object = node->object();
                const QString cls = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("-");
                EXPECT_NE(node->role(), QAccessible::Client) << "no role: " << here.toStdString() << " " << cls.toStdString();
                EXPECT_NE(node->role(), QAccessible::NoRole) << here.toStdString();
                EXPECT_FALSE(name.trimmed().isEmpty()) << "no name: " << here.toStdString() << " " << cls.toStdString();
                EXPECT_FALSE(m_records.count(name)) << "a record's name: " << here.toStdString();
                for (int i = 0; i < node->childCount(); ++i) {
                    QAccessibleInterface* child = node->child(i);
                    ASSERT_TRUE(child) << here.toStdString() << " child " << i;
                    // This compares interface pointers, so a child that reports any other parent
                    // interface fails, even one for the same widget.
                    EXPECT_EQ(child->parent(), node) << here.toStdString() << " child " << i;
                    visit(child, here, depth + 1);
                }
            };
        // The root starts at depth 0, with the caller's label as its path prefix.
        visit(root, where, 0);
    }

    // The first node under root that match accepts, or null.
    static QAccessibleInterface* Find(QAccessibleInterface* root, const std::function<bool(QAccessibleInterface*)>& match)
    {
        // The search is pre-order: root first, then children left to right, returning the first
        // hit.
        if (match(root))
            return root;
        for (int i = 0; i < root->childCount(); ++i)
            if (QAccessibleInterface* found = Find(root->child(i), match))
                return found;
        return nullptr;
    }
    static QAccessibleInterface* Named(QAccessibleInterface* root, const QString& name)
    {
        // Names must match exactly, including case.
        return Find(root, [&](QAccessibleInterface* node) { return node->text(QAccessible::Name) == name; });
    }

    std::set<QString> m_records;
    // Each test resets this before a walk, so the count covers one tree.
    int nodes = 0;
};

} // namespace

TEST_F(AccessTree, EveryRoomHasRolesNamesAndItsTab)
{
    // Each case holds the room's record name, the pane name a reader should speak, and its tab's
    // name.
    const struct {
        const char* room;
        const char* pane;
        const char* tab;
    } rooms[] = { { "HeadRoom", "Head room", "Head" }, { "ZiruruzRoom", "Ziruruz room", "Ziruruz" },
                  { "ServiceRoom", "Service room", "Service" } };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        ASSERT_NO_FATAL_FAILURE(Enter(r.room));
        nodes = 0;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_wnd.get());
        ASSERT_TRUE(window);
        EXPECT_EQ(window->role(), QAccessible::Window);
        Walk(window, QString());
        // A room with its frame, tabs and controls is expected to give more than ten nodes.
        EXPECT_GT(nodes, 10);
        QAccessibleInterface* room = QAccessible::queryAccessibleInterface(m_wnd->Room());
        EXPECT_EQ(room->role(), QAccessible::Pane);
        EXPECT_EQ(room->text(QAccessible::Name), QString::fromUtf8(r.pane));
        QAccessibleInterface* tab = Find(room, [](QAccessibleInterface* node) {
            return node->role() == QAccessible::PageTab && node->state().selected;
        });
        ASSERT_TRUE(tab) << "the current room's tab";
        EXPECT_EQ(tab->text(QAccessible::Name), QString::fromUtf8(r.tab));
        EXPECT_FALSE(tab->rect().isEmpty());
        // With the other two rooms' selectors, three tabs.
        int tabs = 0;
        // Only the room's direct children are counted: the selected tab plus the other two rooms'
        // selectors make 3.
        for (int i = 0; i < room->childCount(); ++i)
            tabs += room->child(i)->role() == QAccessible::PageTab;
        EXPECT_EQ(tabs, 3);
        // The selected tab must lie on screen within the room's own rectangle.
        EXPECT_TRUE(room->rect().contains(tab->rect()));
    }
}

TEST_F(AccessTree, ControlsReportStateAndValue)
{
    ASSERT_NO_FATAL_FAILURE(Enter("HeadRoom"));
    QAccessibleInterface* head = QAccessible::queryAccessibleInterface(m_wnd->Room());
    // Without photos the build button is there but off.
    QAccessibleInterface* build = Named(head, QStringLiteral("Build head"));
    ASSERT_TRUE(build);
    EXPECT_EQ(build->role(), QAccessible::Button);
    // The fixture starts without photos, so the button is expected present but disabled.
    EXPECT_TRUE(build->state().disabled);
    EXPECT_EQ(build->text(QAccessible::Accelerator), QStringLiteral("Alt+B"));
    QAccessibleInterface* view = Named(head, QStringLiteral("Head in 3D"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->role(), QAccessible::Graphic);
    // The first progress bar that is not invisible. Its value must read 100, because the fixture's
    // head is already built.
    QAccessibleInterface* progress = Find(head, [](QAccessibleInterface* n) { return n->role() == QAccessible::ProgressBar && !n->state().invisible; });
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->valueInterface()->currentValue().toInt(), 100) << "a head is built";
    QAccessibleInterface* photo = Named(head, QStringLiteral("Front photo"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->role(), QAccessible::Graphic);

    ASSERT_NO_FATAL_FAILURE(Enter("ZiruruzRoom"));
    QAccessibleInterface* room = QAccessible::queryAccessibleInterface(m_wnd->Room());
    QAccessibleInterface* strength = Named(room, QStringLiteral("Strength"));
    ASSERT_TRUE(strength && strength->valueInterface());
    EXPECT_EQ(strength->role(), QAccessible::Slider);
    // Setting the slider through its value interface must reach the shared effect values, as a
    // reader's own adjustment would.
    strength->valueInterface()->setCurrentValue(30);
    EXPECT_EQ(CZiruruzValues::Shared().CurrentAmount(), 30) << "the value from outside moves the effect";
    // Any checked radio button will do: one of the chosen set or effect.
    QAccessibleInterface* shapes = Find(room, [](QAccessibleInterface* n) {
        return n->role() == QAccessible::RadioButton && n->state().checked;
    });
    ASSERT_TRUE(shapes) << "the chosen set and effect read as checked";
    QAccessibleInterface* film = Named(room, QStringLiteral("Film strip"));
    ASSERT_TRUE(film);
    EXPECT_EQ(film->text(QAccessible::Value), QStringLiteral("Slot 1 of 16, empty"));
    QAccessibleInterface* play = Named(room, QStringLiteral("Play"));
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->state().checkable);
    EXPECT_FALSE(play->state().checked);
}

TEST_F(AccessTree, DialogsAndMessagesReportTheirText)
{
    ASSERT_NO_FATAL_FAILURE(Enter("HeadRoom"));
    {
        // A save-changes message box. The test expects its Description to equal the label text
        // after simplified() collapses runs of whitespace and newlines into single spaces.
        CTErrorDialog message(m_wnd->Room(), m_wnd->File(), "QuitDlg", DLG_SAVE_CHANGES);
        message.SetMessage("IDS_QUIT_UNSAVED", "IDS_INFORMATION");
        message.open();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&message);
        EXPECT_EQ(face->role(), QAccessible::AlertMessage);
        EXPECT_FALSE(face->text(QAccessible::Description).isEmpty()) << "the message is read with the box";
        ASSERT_TRUE(message.MessageLabel());
        EXPECT_EQ(face->text(QAccessible::Description),
                  QString::fromStdString(message.MessageLabel()->Text()).simplified());
        Walk(face, QStringLiteral("message"));
        EXPECT_TRUE(Named(face, QStringLiteral("Save")));
        EXPECT_TRUE(Named(face, QStringLiteral("Don't save")));
        // Each block closes its dialog with done() before the dialog goes out of scope.
        message.done(2);
    }
    {
        // With DLG_DONTSHOW the box gains a check box, expected unchecked when the box first
        // opens.
        CTErrorDialog check(m_wnd->Room(), m_wnd->File(), "HelpHelpDlg", DLG_OK | DLG_DONTSHOW);
        check.SetMessage("IDS_HELP_INTRO", "IDS_INFORMATION");
        check.open();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&check);
        Walk(face, QStringLiteral("introduction"));
        QAccessibleInterface* box = Find(face, [](QAccessibleInterface* n) { return n->role() == QAccessible::CheckBox; });
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->state().checked);
        check.done(1);
    }
    {
        CTAbout about(m_wnd->Room(), m_wnd->File());
        about.open();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&about);
        EXPECT_EQ(face->role(), QAccessible::Dialog);
        Walk(face, QStringLiteral("about"));
        about.done(1);
    }
    {
        CTHelpDialog help(m_wnd->Room(), m_wnd->File());
        help.open();
        Walk(QAccessible::queryAccessibleInterface(&help), QStringLiteral("help"));
        help.done(1);
    }
    {
        // The hints dialog's face, with two photos.
        CKXDib front(200, 240, 32), side(200, 240, 32);
        // Both photos get one fill value, so the hints pages have pictures to show.
        front.FillValue(0xFF808080);
        side.FillValue(0xFF808080);
        QWidget holder;  // outlives the face made in it
        CHintDlg hints;
        hints.SetPhotos(&front, &side);
        // CreateFace builds the dialog's face as a child of holder, and fails the test if it
        // returns false.
        ASSERT_TRUE(hints.CreateFace(m_wnd->File(), &holder));
        holder.show();
        for (int page = 0; page < 3; ++page) {
            hints.SetPage(page);
            // child(0) of the holder's interface is the face, walked once after each of pages 0, 1
            // and 2 is set.
            Walk(QAccessible::queryAccessibleInterface(&holder)->child(0), QStringLiteral("hints %1").arg(page));
        }
    }
}
