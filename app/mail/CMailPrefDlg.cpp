// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mail/CMailPrefDlg.h"

#include <QPushButton>

#include "app/mail/CMailDialogLook.h"
#include "skin/CTStatic.h"
#include "mail/qt/CSecretStore.h"
#include "platform/CProfile.h"
#include "skin/CUiPrompts.h"

// The fixed size of the dialog in pixels; field widths and the OK and Cancel positions in
// OnInitDialog are computed from these two values.
static constexpr int kWidth = 440;
static constexpr int kHeight = 380;

CMailPrefDlg::CMailPrefDlg(QWidget* parent, CXRFile* file, const CMailAccount& account)
    : CTDialog(parent, file, "MailPrefDlg")
    , m_account(account)
{
    setWindowTitle(Text("IDS_MAILPREF_TITLE", "Mail settings"));
    CMailDialogLook::Apply(this);
    m_address.setText(account.address);
    m_fullName.setText(account.fullName);
    m_server.setText(account.server);
    // A port of zero or less shows as an empty field rather than as "0".
    m_port.setText(account.port > 0 ? QString::number(account.port) : QString());
    // The three entries follow the order of CSMTPOptions::Security, because the current index is
    // set from the stored value here and turned back into that value in Accept.
    m_security.addItem(Text("IDS_MAILPREF_SEC_NONE", "None"));
    m_security.addItem(Text("IDS_MAILPREF_SEC_STARTTLS", "STARTTLS"));
    m_security.addItem(Text("IDS_MAILPREF_SEC_TLS", "TLS"));
    m_security.setCurrentIndex(int(account.security));
    m_user.setText(account.user);
    m_password.setEchoMode(QLineEdit::Password);
    // The keyring is asked only when a user name is set, and the password field stays empty unless
    // the lookup answers Ok.
    std::string stored;
    if (!account.user.isEmpty() && CSecretStore::Lookup(account.SecretAccount(), stored) == CSecretStore::Status::Ok)
        m_password.setText(QString::fromStdString(stored));
}

CMailPrefDlg::~CMailPrefDlg() = default;

QString CMailPrefDlg::Text(const char* key, const char* fallback) const
{
    return CMailDialogLook::Text(File(), key, fallback);
}

void CMailPrefDlg::OnInitDialog()
{
    ResizeDialog(QSize(kWidth, kHeight));
    // Each caption is a 140-pixel label at the left of its row, kept in m_captions for the
    // dialog's lifetime.
    auto caption = [this](const char* key, const char* fallback, int y) {
        auto label = std::make_unique<QLabel>(Text(key, fallback), this);
        label->setGeometry(20, y, 140, 24);
        label->show();
        m_captions.push_back(std::move(label));
    };
    if (auto title = CMailDialogLook::Title(this, File(), Text("IDS_MAILPREF_TITLE", "Mail settings")))
        m_buttons.push_back(std::move(title));
    // Rows start at 44, below the title, and go down 32 pixels each, so after the seven rows y is
    // 268, where the note is placed.
    int y = 44;
    struct Row { const char* key; const char* fallback; QWidget* field; };
    const Row rows[] = {
        { "IDS_MAILPREF_L_EMAIL", "E-mail address:", &m_address },
        { "IDS_MAILPREF_L_NAME", "Your name:", &m_fullName },
        { "IDS_MAILPREF_L_SERVER", "Mail server:", &m_server },
        { "IDS_MAILPREF_L_PORT", "Port:", &m_port },
        { "IDS_MAILPREF_L_SECURITY", "Security:", &m_security },
        { "IDS_MAILPREF_L_USER", "User name:", &m_user },
        { "IDS_MAILPREF_L_PASSWORD", "Password:", &m_password },
    };
    for (const Row& row : rows) {
        caption(row.key, row.fallback, y);
        row.field->setParent(this);
        // The port field is 80 pixels wide; every other field is kWidth - 180 wide, running from x
        // 160 to 20 pixels short of the right edge.
        row.field->setGeometry(160, y, row.field == &m_port ? 80 : kWidth - 180, 24);
        row.field->show();
        y += 32;
    }
    m_note.setParent(this);
    m_note.setProperty("role", "note");
    m_note.setWordWrap(true);
    m_note.setGeometry(20, y, kWidth - 40, 36);
    m_note.setText(Text("IDS_MAILPREF_NOTE", "The password is kept in your desktop's keyring, never in the settings file."));
    m_note.show();
    auto ok = std::make_unique<QPushButton>(Text("IDS_ABOOK_OK", "OK"), this);
    ok->setGeometry(kWidth - 200, kHeight - 46, 84, 28);
    ok->setDefault(true);
    // The dialog closes with kOK only when Accept passes; after a failed check it stays open with
    // the focus on the field at fault.
    connect(ok.get(), &QPushButton::clicked, this, [this] {
        if (Accept())
            done(kOK);
    });
    auto cancel = std::make_unique<QPushButton>(Text("IDS_ABOOK_CANCEL", "Cancel"), this);
    cancel->setGeometry(kWidth - 106, kHeight - 46, 84, 28);
    connect(cancel.get(), &QPushButton::clicked, this, [this] { done(kCancel); });
    ok->show();
    cancel->show();
    m_buttons.push_back(std::move(ok));
    m_buttons.push_back(std::move(cancel));
    m_address.setFocus();
}

void CMailPrefDlg::OnTCommand(int id, int code, QWidget* control)
{
    // This dialog has no commands of its own; every command goes to the base dialog.
    CTDialog::OnTCommand(id, code, control);
}

bool CMailPrefDlg::Accept()
{
    struct Check { QLineEdit* field; const char* key; };
    const Check checks[] = {
        { &m_address, "IDS_MAILPREF_EMAIL" },
        { &m_fullName, "IDS_MAILPREF_FULLNAME" },
        { &m_server, "IDS_MAILPREF_SERVER" },
    };
    // Only these three fields are required; user name, password and security have no check.
    for (const Check& c : checks) {
        if (c.field->text().trimmed().isEmpty()) {
            CUiPrompts::Error(this, QString::fromLatin1(c.key), {}, QStringLiteral("IDS_ERROR"));
            c.field->setFocus();
            return false;
        }
    }
    // A result of 0 from ParsePort counts as an unusable port and stops OK here.
    const int port = CMailAccount::ParsePort(m_port.text());
    if (port == 0) {
        CUiPrompts::Error(this, QStringLiteral("IDS_MAILPREF_PORT"), {}, QStringLiteral("IDS_ERROR"));
        m_port.setFocus();
        return false;
    }
    m_account.address = m_address.text().trimmed();
    m_account.fullName = m_fullName.text().trimmed();
    m_account.server = m_server.text().trimmed();
    m_account.port = port;
    // The index is clamped to 0..2, so a combo box with nothing selected (-1) is stored as the
    // first choice.
    m_account.security = CSMTPOptions::Security(std::clamp(m_security.currentIndex(), 0, 2));
    m_account.user = m_user.text().trimmed();
    // The account goes to the profile before the password goes to the keyring, so a keyring
    // failure still leaves the other settings saved.
    CProfile profile;
    m_account.Store(profile);
    // A password is stored only when both the user name and the password are given; an empty
    // password field leaves any stored secret untouched.
    if (!m_account.user.isEmpty() && !m_password.text().isEmpty()) {
        // Only a missing secret service is reported, as a warning, and OK still succeeds; any
        // other failing status passes without a message.
        if (CSecretStore::Store(m_account.SecretAccount(), m_password.text().toStdString())
            == CSecretStore::Status::NoService)
            CUiPrompts::Error(this, QStringLiteral("IDS_MAILPREF_NO_KEYRING"),
                              QString::fromStdString(CSecretStore::LastError()), QStringLiteral("IDS_WARNING"));
    }
    return true;
}
