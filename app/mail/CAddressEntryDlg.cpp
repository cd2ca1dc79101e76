// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mail/CAddressEntryDlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/mail/CMailDialogLook.h"
#include "skin/CTStatic.h"
#include "mail/CAddressBook.h"
#include "skin/CUiPrompts.h"

static constexpr int kWidth = 400;
static constexpr int kHeight = 200;

CAddressEntryDlg::CAddressEntryDlg(QWidget* parent, CXRFile* file, const CAddressBookEntry& entry, bool adding)
    : CTDialog(parent, file, "AddressEntryDlg")
    , m_adding(adding)
{
    CMailDialogLook::Apply(this);
    // The fields are filled before OnInitDialog places them. Being members, they keep their edits
    // after exec so Entry() can read them.
    m_first.setText(QString::fromStdString(entry.firstName));
    m_last.setText(QString::fromStdString(entry.lastName));
    m_email.setText(QString::fromStdString(entry.email));
}

CAddressEntryDlg::~CAddressEntryDlg() = default;

void CAddressEntryDlg::OnInitDialog()
{
    ResizeDialog(QSize(kWidth, kHeight));
    auto add = [this](std::unique_ptr<QWidget> w, QRect r) {
        return CMailDialogLook::Adopt(this, m_decor, std::move(w), r);
    };
    // The same text serves as the window title and the skin's title label.
    const char* titleKey = m_adding ? "IDS_ADDRESS_BOOK_ADD_ENTRY" : "IDS_ADDRESS_BOOK_EDIT_ENTRY";
    const QString titleText = CMailDialogLook::Text(File(), titleKey, m_adding ? "New address" : "Edit address");
    setWindowTitle(titleText);
    if (auto title = CMailDialogLook::Title(this, File(), titleText))
        m_decor.push_back(std::move(title));
    struct Row { const char* key; const char* fallback; QLineEdit* field; };
    const Row rows[] = { { "IDS_ABOOKE_FIRST", "First name:", &m_first },
                         { "IDS_ABOOKE_LAST", "Last name:", &m_last },
                         { "IDS_ABOOKE_EMAIL", "E-mail:", &m_email } };
    // Rows step by 32 pixels, so labels and fields sit at y 44, 76 and 108. The fields run from x
    // 120 to 20 pixels short of the right edge.
    int y = 44;
    for (const Row& row : rows) {
        add(std::make_unique<QLabel>(CMailDialogLook::Text(File(), row.key, row.fallback)), QRect(20, y, 100, 24));
        row.field->setParent(this);
        row.field->setGeometry(120, y, kWidth - 140, 24);
        row.field->show();
        y += 32;
    }
    // Return in a name field moves on; in the address field it confirms.
    connect(&m_first, &QLineEdit::returnPressed, &m_last, [this] { m_last.setFocus(); });
    connect(&m_last, &QLineEdit::returnPressed, &m_email, [this] { m_email.setFocus(); });
    // OK and Return in the address field both go through Accept, so a refused address keeps the
    // dialog open.
    auto ok = std::make_unique<QPushButton>(CMailDialogLook::Text(File(), "IDS_ABOOK_OK", "OK"));
    connect(ok.get(), &QPushButton::clicked, this, [this] {
        if (Accept())
            done(kOK);
    });
    add(std::move(ok), QRect(kWidth - 200, kHeight - 44, 84, 28));
    auto cancel = std::make_unique<QPushButton>(CMailDialogLook::Text(File(), "IDS_ABOOK_CANCEL", "Cancel"));
    connect(cancel.get(), &QPushButton::clicked, this, [this] { done(kCancel); });
    add(std::move(cancel), QRect(kWidth - 106, kHeight - 44, 84, 28));
    connect(&m_email, &QLineEdit::returnPressed, this, [this] {
        if (Accept())
            done(kOK);
    });
    m_first.setFocus();
}

bool CAddressEntryDlg::Accept()
{
    // The address is trimmed before the check, as Entry returns it, so surrounding spaces alone
    // never cause a refusal.
    switch (CAddressBook::CheckAddress(m_email.text().trimmed().toStdString())) {
    case CAddressBook::AddressCheck::Ok:
        return true;
    case CAddressBook::AddressCheck::Empty:
        CUiPrompts::Error(this, QStringLiteral("IDS_ADDRESS_BOOK_NO_EMAIL"), {}, QStringLiteral("IDS_ERROR"));
        break;
    // Every result other than Ok and Empty gets the same invalid-address message.
    default:
        CUiPrompts::Error(this, QStringLiteral("IDS_ADDRESS_BOOK_INVALID_EMAIL"), {}, QStringLiteral("IDS_ERROR"));
        break;
    }
    // Focus returns to the address field so it can be corrected at once.
    m_email.setFocus();
    return false;
}

CAddressBookEntry CAddressEntryDlg::Entry() const
{
    auto clean = [](const QLineEdit& f) {
        QString t = f.text().trimmed();
        // The names lose carriage returns and line feeds as well as surrounding spaces. The
        // address is only trimmed, and its content is left to Accept's check.
        t.remove(QLatin1Char('\r'));
        t.remove(QLatin1Char('\n'));
        return t.toStdString();
    };
    return { clean(m_first), clean(m_last), m_email.text().trimmed().toStdString() };
}
