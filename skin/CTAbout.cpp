// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTAbout.h"

#include <algorithm>

#include "container/CWndInfo.h"
#include "skin/CTStatic.h"

CTAbout::CTAbout(QWidget* parent, CXRFile* file, const std::string& skinName)
    : CTDialog(parent, file, skinName)
    , m_name(skinName)
{
    SetCloseOnAnyInput(true);
}

CTAbout::~CTAbout() = default;

void CTAbout::OnInitDialog()
{
    if (!File())
        return;
    // The title bar shows the record's title, as the message box does.
    if (Info() && !Info()->m_strTitle.empty()) {
        m_title = std::make_unique<CTStatic>();
        if (m_title->Create(File(), "DlgTitle", CTWnd::kVisible, this) == CTWnd::kOk) {
            m_title->SetText(Info()->m_strTitle, false);
            m_title->FitToText(false);
        } else {
            m_title.reset();
        }
    }
    m_label = std::make_unique<CTStatic>();
    if (m_label->Create(File(), m_name + "Text", CTWnd::kVisible, this) != CTWnd::kOk) {
        m_label.reset();
        return;
    }
    // The text is wrapped to the record's width and centred in its rectangle.
    const QRect area = m_label->geometry();
    m_label->SetTextWrapped(m_label->Text(), area.width(), false);
    m_label->FitToText(false);
    m_label->move(area.left() + (area.width() - m_label->width()) / 2,
                  area.top() + std::max(0, (area.height() - m_label->height()) / 2));
}
