// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mail settings: sender's address and name, server, port, connection
// security, user and password. The password goes to the secret service
// (or, without one, is kept for this session only, which the dialog says).

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "mail/qt/CMailAccount.h"
#include "skin/CTDialog.h"

class CTButton;

class CMailPrefDlg : public CTDialog {
    Q_OBJECT
public:
    enum : int { kOK = 1, kCancel = 2 };

    CMailPrefDlg(QWidget* parent, CXRFile* file, const CMailAccount& account);
    ~CMailPrefDlg() override;

    // The checks of OK, in order; each failure shows its message and puts
    // the focus on its field. True (and the values stored) when all pass.
    bool Accept();
    const CMailAccount& Account() const { return m_account; }

    QLineEdit* address() { return &m_address; }
    QLineEdit* fullName() { return &m_fullName; }
    QLineEdit* server() { return &m_server; }
    QLineEdit* port() { return &m_port; }
    QComboBox* security() { return &m_security; }
    QLineEdit* user() { return &m_user; }
    QLineEdit* password() { return &m_password; }

    void OnTCommand(int id, int code, QWidget* control) override;

protected:
    void OnInitDialog() override;

private:
    QString Text(const char* key, const char* fallback) const;
    CMailAccount m_account;
    QLineEdit m_address, m_fullName, m_server, m_port, m_user, m_password;
    QComboBox m_security;
    QLabel m_note;
    std::vector<std::unique_ptr<QLabel>> m_captions;
    std::vector<std::unique_ptr<QWidget>> m_buttons;
};
