// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One address book entry: first name, last name and e-mail address. The
// address must be usable (an "@", no line break and no ",").

#include <QLineEdit>
#include <memory>
#include <vector>

#include "mail/CAddressBookEntry.h"
#include "skin/CTDialog.h"

class CAddressEntryDlg : public CTDialog {
    Q_OBJECT
public:
    enum : int { kOK = 1, kCancel = 2 };

    CAddressEntryDlg(QWidget* parent, CXRFile* file, const CAddressBookEntry& entry, bool adding);
    ~CAddressEntryDlg() override;

    // The check of OK; its message when the address is refused.
    bool Accept();
    CAddressBookEntry Entry() const;

    QLineEdit* first() { return &m_first; }
    QLineEdit* last() { return &m_last; }
    QLineEdit* email() { return &m_email; }

protected:
    void OnInitDialog() override;

private:
    bool m_adding;
    QLineEdit m_first, m_last, m_email;
    std::vector<std::unique_ptr<QWidget>> m_decor;
};
