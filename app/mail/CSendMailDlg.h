// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own mail dialog: recipients, subject and text, the
// attachment switch, and sending over the mail client (CSMTP) with a
// progress bar. After a failed send it names the likely cause, opens the
// mail settings and stays open so the user can try again.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <memory>
#include <vector>

#include "mail/MailAttachment.h"
#include "mail/qt/CMailAccount.h"
#include "skin/CTDialog.h"

class CSendMailDlg : public CTDialog {
    Q_OBJECT
public:
    enum : int { kSent = 1, kCancel = 2 };

    // attachment: its data must outlive the dialog. statusKey: the idle
    // status text ("IDS_SEND_MAIL_DLG_IDL" or "..._VRML_IDL").
    CSendMailDlg(QWidget* parent, CXRFile* file, const MailAttachment& attachment, const QString& subject,
                 const char* statusKey);
    ~CSendMailDlg() override;

    // The OK button: checks, sends, reports. The result of CSMTP::Send, or
    // -1 when nothing was tried (no recipient, no password).
    int Send();
    bool WasSent() const { return m_sent; }

    QLineEdit* to() { return &m_to; }
    QLineEdit* cc() { return &m_cc; }
    QLineEdit* subject() { return &m_subject; }
    QTextEdit* body() { return &m_body; }
    QCheckBox* attach() { return &m_attach; }
    QString Status() const { return m_status.text(); }
    const CMailAccount& Account() const { return m_account; }

protected:
    void OnInitDialog() override;
    // The mail settings dialog; true when it ended with OK (the account is
    // read again). Tests answer it without a modal loop.
    virtual bool OpenSettings();
    // The address book in selection mode; the chosen addresses or empty.
    virtual QString ChooseAddresses(bool several);

private:
    QString Text(const char* key) const;
    void SetStatus(const char* key);
    // The mail's progress while it is sent (0..100).
    void ShowProgress(int percent);
    bool FetchPassword(std::string& password);
    CMailAccount m_account;
    MailAttachment m_attachment;
    const char* m_idleKey;
    QLineEdit m_to, m_cc, m_subject;
    QTextEdit m_body;
    QCheckBox m_attach;
    QLabel m_status;
    QProgressBar m_progress;
    std::vector<std::unique_ptr<QWidget>> m_decor;
    bool m_sent = false;
};
