// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mail/CSendMailDlg.h"

#include <QApplication>
#include <QPushButton>

#include "app/mail/CAddressBookDlg.h"
#include "app/mail/CMailDialogLook.h"
#include "skin/CTStatic.h"
#include "app/mail/CMailPrefDlg.h"
#include "base/CErrorLog.h"
#include "mail/CSMTP.h"
#include "mail/CSMTPProgressRelay.h"
#include "mail/CSendOutcome.h"
#include "mail/qt/CSMTPProfile.h"
#include "mail/qt/CSecretStore.h"
#include "platform/CProfile.h"
#include "skin/CUiPrompts.h"

// The fixed dialog size; field widths and the positions of the bottom buttons are derived from it.
static constexpr int kWidth = 520;
static constexpr int kHeight = 440;

// statusKey is kept as a pointer and shown again in OnInitDialog, so it must stay valid for the
// dialog's lifetime.
CSendMailDlg::CSendMailDlg(QWidget* parent, CXRFile* file, const MailAttachment& attachment, const QString& subject,
                           const char* statusKey)
    : CTDialog(parent, file, "SendMailDlg")
    , m_attachment(attachment)
    , m_idleKey(statusKey)
{
    CMailDialogLook::Apply(this);
    setWindowTitle(Text("SEND_MAIL_DIALOG_T"));
    m_subject.setText(subject);
    m_attach.setText(Text("IDS_SEND_MAIL_ATTACH") + QStringLiteral(" ")
                     + QString::fromStdString(attachment.fileName));
    m_attach.setChecked(true);
    m_progress.setRange(0, 100);
    m_progress.setTextVisible(false);
    m_progress.hide();
    CProfile profile;
    // The account is read from the profile each time the dialog is built, and MigrateOldPassword
    // runs on the same profile before any send asks for the password.
    m_account = CMailAccount::Load(profile);
    m_account.MigrateOldPassword(profile);
}

CSendMailDlg::~CSendMailDlg() = default;

QString CSendMailDlg::Text(const char* key) const
{
    // Known keys get an English fallback; any other key falls back to an empty string.
    static const struct { const char* key; const char* text; } fallbacks[] = {
        { "SEND_MAIL_DIALOG_T", "Send by e-mail" }, { "IDS_SEND_MAIL_ATTACH", "Attach" },
        { "IDS_SEND_MAIL_TO", "To..." }, { "IDS_SEND_MAIL_CC", "Cc..." }, { "IDS_SEND_MAIL_SUBJECT", "Subject:" },
        { "IDS_SEND_MAIL_SETTINGS", "Settings..." }, { "IDS_SEND_MAIL_SEND", "Send" },
        { "IDS_ABOOK_CANCEL", "Cancel" },
    };
    for (const auto& f : fallbacks)
        if (qstrcmp(f.key, key) == 0)
            return CMailDialogLook::Text(File(), key, f.text);
    return CMailDialogLook::Text(File(), key, "");
}

void CSendMailDlg::SetStatus(const char* key)
{
    m_status.setText(Text(key));
}

void CSendMailDlg::OnInitDialog()
{
    ResizeDialog(QSize(kWidth, kHeight));
    // Widgets made through add are placed at r and kept in m_decor by CMailDialogLook::Adopt.
    auto add = [this](std::unique_ptr<QWidget> w, QRect r) {
        return CMailDialogLook::Adopt(this, m_decor, std::move(w), r);
    };
    if (auto title = CMailDialogLook::Title(this, File(), Text("SEND_MAIL_DIALOG_T")))
        m_decor.push_back(std::move(title));
    auto button = [&](const char* key, QRect r, auto action) {
        auto b = std::make_unique<QPushButton>(Text(key));
        connect(b.get(), &QPushButton::clicked, this, action);
        // Adopt hands back the widget it placed, which here is always the QPushButton just made,
        // so the cast holds.
        return static_cast<QPushButton*>(add(std::move(b), r));
    };
    // A cancelled address book gives an empty string and leaves the field as it was; a choice
    // replaces the field's text rather than adding to it. The Cc button asks with several set, the
    // To button without.
    button("IDS_SEND_MAIL_TO", QRect(20, 44, 80, 26), [this] {
        const QString chosen = ChooseAddresses(false);
        if (!chosen.isEmpty())
            m_to.setText(chosen);
    });
    button("IDS_SEND_MAIL_CC", QRect(20, 78, 80, 26), [this] {
        const QString chosen = ChooseAddresses(true);
        if (!chosen.isEmpty())
            m_cc.setText(chosen);
    });
    add(std::make_unique<QLabel>(Text("IDS_SEND_MAIL_SUBJECT")), QRect(20, 112, 80, 26));
    for (auto [field, y] : { std::pair<QLineEdit*, int> { &m_to, 44 }, { &m_cc, 78 }, { &m_subject, 112 } }) {
        field->setParent(this);
        field->setGeometry(110, y, kWidth - 130, 26);
        field->show();
    }
    m_body.setParent(this);
    m_body.setAcceptRichText(false);
    m_body.setGeometry(20, 148, kWidth - 40, 170);
    m_body.show();
    m_attach.setParent(this);
    m_attach.setGeometry(20, 326, kWidth - 40, 22);
    m_attach.show();
    m_status.setParent(this);
    m_status.setProperty("role", "note");
    m_status.setGeometry(20, 352, kWidth - 40, 20);
    m_status.show();
    m_progress.setParent(this);
    m_progress.setGeometry(20, 376, kWidth - 40, 8);
    button("IDS_SEND_MAIL_SETTINGS", QRect(20, kHeight - 46, 110, 28), [this] { OpenSettings(); });
    // The dialog ends with kSent only when Send set m_sent; after a failure it stays open for
    // another try.
    QPushButton* send = button("IDS_SEND_MAIL_SEND", QRect(kWidth - 200, kHeight - 46, 84, 28), [this] {
        Send();
        if (m_sent)
            done(kSent);
    });
    send->setDefault(true);
    button("IDS_ABOOK_CANCEL", QRect(kWidth - 106, kHeight - 46, 84, 28), [this] { done(kCancel); });
    // The idle text given to the constructor stays until a send starts.
    SetStatus(m_idleKey);
    m_to.setFocus();

    // A first start: the name from the log-on account, the usual port,
    // and the settings at once.
    if (m_account.Incomplete()) {
        // Defaults are filled in before the settings open so that the settings dialog shows them;
        // if it is cancelled they remain only in this dialog's copy of the account.
        if (m_account.fullName.isEmpty())
            m_account.fullName = CMailAccount::AccountFullName();
        if (m_account.port <= 0)
            m_account.port = 25;
        OpenSettings();
    }
}

bool CSendMailDlg::OpenSettings()
{
    // The settings dialog works on a copy of m_account, and only OK replaces it; by then that
    // dialog's Accept has already written the profile.
    CMailPrefDlg dialog(this, File(), m_account);
    if (dialog.exec() != CMailPrefDlg::kOK)
        return false;
    m_account = dialog.Account();
    return true;
}

QString CSendMailDlg::ChooseAddresses(bool several)
{
    CAddressBookDlg book(this, File(), several);
    if (book.exec() != CAddressBookDlg::kOK)
        return {};
    return book.Result();
}

bool CSendMailDlg::FetchPassword(std::string& password)
{
    // Without a user name no password is needed, and options.password keeps whatever CSMTPProfile
    // loaded.
    if (m_account.user.isEmpty())
        return true;
    if (CSecretStore::Lookup(m_account.SecretAccount(), password) == CSecretStore::Status::Ok)
        return true;
    // No keyring and nothing asked yet this session: the settings ask.
    CUiPrompts::Error(this, QStringLiteral("IDS_MAIL_PASSWORD_NEEDED"), {}, QStringLiteral("IDS_WARNING"));
    // After the warning the settings open; the password counts only if the user pressed OK there
    // and the keyring then holds it, otherwise the send is abandoned.
    return OpenSettings()
        && CSecretStore::Lookup(m_account.SecretAccount(), password) == CSecretStore::Status::Ok;
}

int CSendMailDlg::Send()
{
    m_sent = false;
    if (m_to.text().trimmed().isEmpty()) {
        CUiPrompts::Error(this, QStringLiteral("IDS_ADDRESS_BOOK_NO_EMAIL"), {}, QStringLiteral("IDS_ERROR"));
        return -1;
    }
    // SMTP options are read afresh from the profile on every send; FetchPassword then fills in the
    // password.
    CSMTPOptions options = CSMTPProfile::Load(CProfile());
    if (!FetchPassword(options.password))
        return -1;
    m_progress.setValue(0);
    m_progress.show();
    SetStatus("IDS_SEND_MAIL_DLG_SENDING");
    // The wait cursor is removed again before any error box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CSMTPProgressRelay relay([this](int percent) { ShowProgress(percent); });
    CSMTP smtp;
    // The result starts as ResultNoSocket, so a failed Startup is reported as that without any
    // attempt to send.
    int result = CSMTP::ResultNoSocket;
    if (smtp.Startup()) {
        smtp.SetSender(m_account.address.toStdString(), m_account.fullName.toStdString());
        smtp.SetServer(m_account.server.toStdString());
        smtp.SetPort(m_account.port);
        smtp.SetOptions(options);
        smtp.SetNotifyWindow(&relay);
        const std::string cc = CSendOutcome::NormaliseCc(m_cc.text().toStdString());
        const std::string body = m_body.toPlainText().toStdString();
        // The attachment goes along only while its box is ticked; the To field is trimmed, but the
        // subject and body go as typed.
        result = smtp.Send(m_to.text().trimmed().toStdString(), m_subject.text().toStdString(), body, cc,
                           m_attach.isChecked() ? &m_attachment : nullptr);
        // Every failed send leaves CSMTP's last error text in the error log.
        if (result != CSMTP::ResultSent)
            CErrorLog::Instance().Add("Mail: " + smtp.GetLastErrorText());
    }
    QApplication::restoreOverrideCursor();
    if (result == CSMTP::ResultSent) {
        SetStatus("IDS_SEND_MAIL_DLG_SENT");
        m_sent = true;
    } else {
        // A failure names its cause through the key that CSendOutcome maps from the result, then
        // opens the settings so the server or login can be corrected, and ends with the aborted
        // status.
        CUiPrompts::Error(this, QString::fromStdString(CSendOutcome::ErrorKey(result)), {}, QStringLiteral("IDS_ERROR"));
        OpenSettings();
        SetStatus("IDS_SEND_MAIL_DLG_SENDABORT");
    }
    m_progress.hide();
    return result;
}

void CSendMailDlg::ShowProgress(int percent)
{
    m_progress.setValue(percent);
    // Runs from CSMTP's progress callback while Send blocks the event loop. Processing events
    // without user input repaints the bar, but clicks and keys do not reach the dialog during the
    // send.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
