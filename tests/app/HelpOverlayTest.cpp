// SPDX-License-Identifier: GPL-3.0-or-later
// The help overlay over each room of the program's own skin: every marker
// on the control its item names, every text inside the room and clear of
// the others, and only controls the room has; plus pictures of the overlays
// and of the 3D view turned and zoomed by hand, for looking at.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <string>

#include "app/settings/CAppSettings.h"
#include "app/room/CCameraState.h"
#include "app/service/CServiceRoom.h"
#include "app/shell/CVTMainWnd.h"
#include "app/room/CZiruruzValues.h"
#include "container/CXRFile.h"
#include "platform/CProfile.h"
#include "render/qt/C3DWindow.h"
#include "skin/CScriptedPrompts.h"
#include "skin/CTButton.h"
#include "skin/CTHelpDialog.h"
#include "skin/CTStatic.h"
#include "skin/CUiPrompts.h"
#include "tests/app/AppTestUtil.h"
#include "tests/app/RoomFixture.h"
#include "tests/video/VideoTestHead.h"

namespace {

// The room fixture's window, shown and active.
class HelpOverlayTest : public apptest::RoomFixture {
protected:
    static QString ShotPath(const std::string& name)
    {
        const QString dir = qEnvironmentVariable("VT_SCREENSHOT_DIR");
        return dir.isEmpty() ? QString::fromStdString(apptest::Scratch(name))
                             : dir + QLatin1Char('/') + QString::fromStdString(name);
    }
};

} // namespace

TEST_F(HelpOverlayTest, EachMarkerSitsOnItsControlAndEachTextInsideTheRoom)
{
    const struct {
        const char* room;
        const char* shot;
        size_t items;
    } rooms[] = {
        { "HeadRoom", "help-head.png", 7 },
        { "ZiruruzRoom", "help-ziruruz.png", 7 },
        { "ServiceRoom", "help-service.png", 3 },
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        ASSERT_TRUE(m_wnd->SwitchRoom(r.room));
        QCoreApplication::processEvents();
        QWidget* room = m_wnd->Room();
        CTHelpDialog help(room, m_wnd->File(), "HelpDialog");
        EXPECT_EQ(help.Status(), 0);
        help.open();
        // Every item names controls this room shows.
        ASSERT_EQ(help.Items().size(), r.items);
        EXPECT_EQ(help.MarkerCount(), int(r.items));
        const QRect inside(QPoint(0, 0), room->size());
        std::vector<QRect> texts;
        for (const CTHelpDialog::Item& item : help.Items()) {
            SCOPED_TRACE(item.number);
            EXPECT_TRUE(item.target.contains(item.marker.center()));
            EXPECT_TRUE(inside.contains(item.marker));
            ASSERT_NE(item.label, nullptr);
            const QRect text = item.label->geometry();
            EXPECT_FALSE(item.label->Text().empty());
            EXPECT_TRUE(inside.contains(text)) << text.x() << "," << text.y() << " " << text.width() << "x"
                                               << text.height();
            for (const QRect& other : texts)
                EXPECT_FALSE(other.intersects(text));
            for (const CTHelpDialog::Item& other : help.Items()) {
                EXPECT_FALSE(other.marker.intersects(text)) << "marker " << other.number;
                EXPECT_TRUE(other.number == item.number || !other.marker.intersects(item.marker)) << other.number;
            }
            texts.push_back(text);
        }
        EXPECT_TRUE(help.grab().save(ShotPath(r.shot)));
        help.done(1);
    }
    // The Service room's mail item is the mail settings button on its
    // General page.
    auto* service = static_cast<CServiceRoom*>(m_wnd->Room());
    CTHelpDialog help(service, m_wnd->File(), "HelpDialog");
    ASSERT_EQ(help.Items().size(), 3u);
    const QWidget* mail = service->Button(CServiceRoom::kMailSettings);
    ASSERT_TRUE(mail && mail->isVisible());
    EXPECT_EQ(help.Items()[2].target, mail->geometry());

    // On another page the button is hidden: the item points at the page
    // that has it, and its marker stands apart from the page group's.
    service->Button(CServiceRoom::kPageSound)->ClickSelf();
    ASSERT_FALSE(mail->isVisible());
    CTHelpDialog other(service, m_wnd->File(), "HelpDialog");
    ASSERT_EQ(other.Items().size(), 3u);
    EXPECT_EQ(other.Items()[2].target, service->Button(CServiceRoom::kPageGeneral)->geometry());
    EXPECT_TRUE(other.Items()[2].target.contains(other.Items()[2].marker.center()));
    EXPECT_FALSE(other.Items()[2].marker.intersects(other.Items()[0].marker));
}

// The head in the Ziruruz room turned by a drag and brought nearer by the
// wheel, as the user sees it.
TEST_F(HelpOverlayTest, TheViewTurnedAndZoomedByHand)
{
    ASSERT_TRUE(m_wnd->SwitchRoom("ZiruruzRoom"));
    C3DWindow* view = m_wnd->View3D();
    ASSERT_TRUE(view->HasGeometry());
    const QImage before = m_wnd->grab().toImage();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(226, 165));
    QTest::mouseMove(view, QPoint(286, 155));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(286, 155));
    EXPECT_EQ(CCameraState::Shared().rotationY, 30);
    EXPECT_TRUE(m_wnd->grab().save(ShotPath("view-dragged.png")));
    QWheelEvent wheel(QPointF(260, 120), QPointF(view->mapToGlobal(QPoint(260, 120))), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_LT(CCameraState::Shared().distance, 2600);
    const QImage after = m_wnd->grab().toImage();
    EXPECT_TRUE(after.save(ShotPath("view-dragged-zoomed.png")));
    EXPECT_NE(before, after);
}
