#include "skin/CTAbout.h"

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
    m_label = std::make_unique<CTStatic>();
    if (m_label->Create(File(), m_name + "Text", CTWnd::kVisible, this) != CTWnd::kOk) {
        m_label.reset();
        return;
    }
    // The record's rectangle is where the text is centred.
    m_label->SetTextCentered(m_label->Text(), m_label->geometry(), false);
}
