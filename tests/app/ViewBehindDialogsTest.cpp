// SPDX-License-Identifier: GPL-3.0-or-later
// The 3D view and the held effect button stay drawn behind a dialog after a
// room switch: what the window shows (its flushed pixels, grabbed from the
// screen) still has the head while a modal dialog is open beside it, and
// while the window is disabled as the skinned dialogs do. (The print and
// mail dialogs open centred on the window, right over the head, so in
// their screenshots the view's visible part is its empty background.)
// The progress display that stands over the view is seen, not hidden under
// it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTest>

#include "app/head/CHeadRoom.h"
#include "app/shell/CVTMainWnd.h"
#include "app/ziruruz/CZiruruzRoom.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "render/qt/C3DWindow.h"
#include "skin/CTButton.h"
#include "skin/CTVTProgress.h"
#include "tests/app/RoomFixture.h"

namespace {

class ViewBehindDialogs : public apptest::RoomFixture {
protected:
    // The window's pixels in rect (window coordinates) as the screen has them.
    QImage Shown(const QRect& rect)
    {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        return m_wnd->screen()->grabWindow(m_wnd->winId(), rect.x(), rect.y(), rect.width(), rect.height()).toImage();
    }
    // Distinct colours: a picture, not a flat fill.
    static int Colours(const QImage& image)
    {
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return int(seen.size());
    }
    // Pixels of skin: red well above blue (the background is dark blue).
    static int SkinPixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qRed(p) > 120 && qRed(p) > qBlue(p) + 30;
            }
        return count;
    }
};

} // namespace

TEST_F(ViewBehindDialogs, HeadAndHeldEffectStayDrawnAfterARoomSwitch)
{
    ASSERT_NO_FATAL_FAILURE(Enter("ZiruruzRoom"));
    auto* view = m_wnd->findChild<C3DWindow*>();
    ASSERT_TRUE(view && view->isVisible() && view->HasGeometry());
    const QRect viewRect(view->mapTo(m_wnd.get(), QPoint(0, 0)), view->size());
    CTButton* held = nullptr;
    for (CTButton* b : m_wnd->Room()->findChildren<CTButton*>())
        if (b->isVisible() && (!held || b->ControlId() < held->ControlId()) && b->GetState() % 4 == CTButton::kPressed)
            held = b;
    ASSERT_NE(held, nullptr) << "no held effect button";
    const QRect heldRect(held->mapTo(m_wnd.get(), QPoint(0, 0)), held->size());

    const int head = SkinPixels(Shown(viewRect));
    ASSERT_GT(head, 2000) << "no head in the view before any dialog";
    const QImage heldBefore = Shown(heldRect);

    {
        SCOPED_TRACE("a modal dialog over the room, beside the head");
        // Below and right of the head: a dialog centred on the window (as
        // the print and mail dialogs are) covers the head itself.
        QDialog dialog(m_wnd.get());
        dialog.setModal(true);
        const QRect beside(viewRect.center().x() + 100, viewRect.bottom() - 60, 440, 240);
        dialog.setGeometry(QRect(m_wnd->mapToGlobal(beside.topLeft()), beside.size()));
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        m_wnd->update();
        EXPECT_GT(SkinPixels(Shown(viewRect)), head * 9 / 10);
        EXPECT_EQ(Shown(heldRect), heldBefore) << "the held effect button changed";
        dialog.reject();
    }
    {
        SCOPED_TRACE("the window disabled, as under a skinned dialog");
        m_wnd->setEnabled(false);
        m_wnd->update();
        EXPECT_GT(SkinPixels(Shown(viewRect)), head / 2);
        EXPECT_GT(Colours(Shown(heldRect).copy(heldRect.adjusted(-heldRect.x() + 8, -heldRect.y() + 8, -heldRect.x() - 8, -heldRect.y() - 8))), 20)
            << "the held effect button lost its picture";
        m_wnd->setEnabled(true);
    }
    EXPECT_GT(SkinPixels(Shown(viewRect)), head / 2);
}

TEST_F(ViewBehindDialogs, ProgressDisplayIsSeenOverTheView)
{
    auto* view = m_wnd->findChild<C3DWindow*>();
    auto* display = qobject_cast<CTVTProgress*>(static_cast<CHeadRoom*>(m_wnd->Room())->Control(CHeadRoom::kVTProgress));
    ASSERT_TRUE(view && view->isVisible() && display);
    const QRect viewRect(view->mapTo(m_wnd.get(), QPoint(0, 0)), view->size());
    const QRect displayRect(display->mapTo(m_wnd.get(), QPoint(0, 0)), display->size());
    ASSERT_TRUE(viewRect.contains(displayRect)) << "the display is expected to stand inside the view";

    display->show();
    display->Open();
    display->SetPos(50, true);
    const QImage shown = Shown(displayRect);
    const CKXDib* picture = nullptr;
    display->GetBitmap(&picture);
    ASSERT_TRUE(picture && !picture->IsEmpty());
    const QImage own = CDibPainter::ToQImage(*picture, true).scaled(shown.size());
    // Where the display's picture is opaque the window shows it, not the view.
    int opaque = 0, same = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = own.pixel(x, y);
            if (qAlpha(b) < 255)
                continue;
            ++opaque;
            same += std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
        }
    ASSERT_GT(opaque, shown.width() * shown.height() / 2);
    EXPECT_GT(same, opaque * 9 / 10);

    display->Close();
    display->hide();
    EXPECT_GT(SkinPixels(Shown(viewRect)), 2000) << "the head is back once the display is gone";
}
