// SPDX-License-Identifier: GPL-3.0-or-later
// The Service room's pages on the program's own skin: the General page's
// mail settings button stands clear below the page's card, and on every
// other page nothing of it is left in the room's picture.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstring>

#include "app/service/CServiceRoom.h"
#include "image/CKXDib.h"
#include "skin/CSkinScale.h"
#include "skin/CTButton.h"
#include "skin/CTStatic.h"
#include "tests/app/RoomFixture.h"

namespace {

uint32_t Pixel(const CKXDib& dib, QPoint p)
{
    uint32_t value = 0;
    std::memcpy(&value, dib.GetRow(dib.GetHeight() - 1 - p.y()) + 4 * p.x(), 4);
    return value;
}

class ServicePages : public apptest::RoomFixture {
protected:
    CTButton* MailButton()
    {
        for (CTButton* b : m_wnd->Room()->findChildren<CTButton*>())
            if (b->ControlId() == CServiceRoom::kMailSettings)
                return b;
        return nullptr;
    }
    // The card behind the page's switches: the widest label of the room.
    QWidget* Card()
    {
        QWidget* card = nullptr;
        for (CTStatic* s : m_wnd->Room()->findChildren<CTStatic*>())
            if (s->isVisible() && (!card || s->width() > card->width()))
                card = s;
        return card;
    }
    void Show(int pageCommand)
    {
        m_wnd->Room()->OnTCommand(pageCommand, CTMessageTarget::kClicked, nullptr);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ServicePages, MailButtonOnlyOnTheGeneralPageBelowItsCard)
{
    ASSERT_NO_FATAL_FAILURE(Enter("ServiceRoom"));
    CTButton* mail = MailButton();
    ASSERT_NE(mail, nullptr);
    Show(CServiceRoom::kPageGeneral);
    ASSERT_TRUE(mail->isVisible());
    QWidget* card = Card();
    ASSERT_NE(card, nullptr);
    EXPECT_GE(mail->geometry().top(), card->geometry().bottom() + 1 + 8) << "the button touches the card";
    const QRect place = mail->geometry();

    CKXDib* composed = static_cast<CTBackWnd*>(m_wnd->Room())->Composed();
    CKXDib* background = static_cast<CTBackWnd*>(m_wnd->Room())->Background();
    ASSERT_TRUE(composed && background);
    const QPoint inside = CSkinScale::ToDevice(place, composed->GetScale()).center();
    for (int page : { CServiceRoom::kPageConvert, CServiceRoom::kPage3D, CServiceRoom::kPageVideo, CServiceRoom::kPageSound }) {
        SCOPED_TRACE(page);
        Show(page);
        EXPECT_FALSE(mail->isVisible());
        // The room's own picture where the button stood, unless a control of
        // this page covers that spot.
        bool covered = false;
        for (QWidget* w : m_wnd->Room()->findChildren<QWidget*>())
            covered = covered || (w != mail && w->isVisible() && w->geometry().contains(place.center()));
        if (!covered) {
            EXPECT_EQ(Pixel(*composed, inside), Pixel(*background, inside))
                << "the General page's button is still in the picture";
        }
    }
}
