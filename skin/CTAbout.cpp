// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTAbout.h"

#include <QCoreApplication>

#include <algorithm>

#include "container/CWndInfo.h"
#include "skin/CAccessibleName.h"
#include "skin/CTButton.h"
#include "skin/CTStatic.h"
#include "skin/SkinResources.h"

// Room between the words, the version and the credits; below the credits
// the button strip of the default background.
static constexpr int kGap = 10;
static constexpr int kButtonStrip = 44;

CTAbout::CTAbout(QWidget* parent, CXRFile* file, const std::string& skinName)
    : CTDialog(parent, file, skinName)
    , m_name(skinName)
{
    SetCloseOnAnyInput(true);
}

CTAbout::~CTAbout() = default;

// A label from its record, wrapped to wrapWidth and centred across the
// dialog at top; the record's own text when text is empty. Null when the
// record is missing or the text is empty.
std::unique_ptr<CTStatic> CTAbout::MakeLabel(const std::string& record, const std::string& text, int wrapWidth, int top)
{
    auto label = std::make_unique<CTStatic>();
    if (label->Create(File(), record, CTWnd::kVisible, this) != CTWnd::kOk)
        return nullptr;
    const std::string words = text.empty() ? label->Text() : text;
    if (words.empty())
        return nullptr;
    label->SetTextWrapped(words, wrapWidth, false);
    label->FitToText(false);
    label->move((BackgroundSize().width() - label->width()) / 2, top);
    return label;
}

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
    QRect area;
    if (!CTWnd::GetSkinRect(File(), m_name + "Text", area))
        return;
    const int wrap = area.width();
    int bottom = area.top();
    m_label = MakeLabel(m_name + "Text", {}, wrap, area.top());
    if (m_label)
        bottom = m_label->geometry().bottom() + 1;
    // "%1" in the version record's text is the version the program was
    // built as.
    if (const QString version = QCoreApplication::applicationVersion(); !version.isEmpty()) {
        const std::unique_ptr<CWndInfo> record = LoadSkinRecord(File(), m_name + "Version");
        const QString pattern = record && !record->m_strText.empty() ? QString::fromStdString(record->m_strText)
                                                                     : QStringLiteral("Version %1");
        m_version = MakeLabel(m_name + "Version", pattern.arg(version).toStdString(), wrap, bottom + kGap);
        if (m_version)
            bottom = m_version->geometry().bottom() + 1;
    }
    m_credits = MakeLabel(m_name + "Credits", {}, wrap, bottom + kGap);
    if (m_credits)
        bottom = m_credits->geometry().bottom() + 1;

    // Tall enough for the texts above the button strip.
    const QSize size(BackgroundSize().width(), std::max(BackgroundSize().height(), bottom + kGap + kButtonStrip));
    if (size != BackgroundSize())
        ResizeDialog(size);
    m_close = std::make_unique<CTButton>();
    if (m_close->Create(File(), "DlgCloseButton", CTWnd::kVisible, this, kCloseId) != CTButton::kOk) {
        m_close.reset();
        return;
    }
    m_close->PlaceInWindow(1, Margins(), this);
    // Named as its picture reads, not as the dialogs' usual confirm button.
    CAccessibleName::Set(m_close.get(), File(), "ACC_ABOUT_CLOSE");
    SetDefaultButton(m_close.get());
}
