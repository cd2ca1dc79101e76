// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "E-Mail" section of the profile as far as the program's frame keeps
// it: the mail route and the address book's folder. The mail client's
// connection values are read by the mail code itself.

#include <QString>

class CProfile;

class CMailSettings {
public:
    int useMAPI = 0;        // "UseMAPI": hand mail to the desktop's mail program
    QString addressBookDir; // "AddressBookDir": empty for the default place

    static CMailSettings Load(const CProfile& profile);
    bool Store(CProfile& profile) const;
};
