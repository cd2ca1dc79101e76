// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CAddressBookEntry.h"

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

const CClassInfo& CAddressBookEntry::ClassInfo()
{
    // The factory makes an empty entry, which the reader then fills through Load; 1 is the schema
    // number recorded with the class.
    static const CClassInfo info { "CAddressBookEntry", 1, false,
                                   [] { return std::unique_ptr<CSerialObject>(new CAddressBookEntry); } };
    return info;
}

void CAddressBookEntry::Store(CArchiveWriter& ar) const
{
    // The order is first name, last name, e-mail. Load reads the fields in this same order, so
    // changing either side makes existing files decode into the wrong fields.
    ar.WriteText(firstName);
    ar.WriteText(lastName);
    ar.WriteText(email);
}

// The schema argument is not consulted; every record is read as the three texts Store writes.
void CAddressBookEntry::Load(CArchiveReader& ar, uint16_t)
{
    firstName = ar.ReadText();
    lastName = ar.ReadText();
    email = ar.ReadText();
}

const std::string& CAddressBookEntry::Column(int column) const
{
    // Any column other than 1 or 2, including negative ones, gives the e-mail, so callers can
    // never get an invalid reference.
    switch (column) {
    case 1: return firstName;
    case 2: return lastName;
    default: return email;
    }
}

std::string CAddressBookEntry::Describe() const
{
    // For example: "a@b (Ann Lee)" with both names, "a@b (Ann)" with one, and plain "a@b" with
    // none.
    if (!firstName.empty() && !lastName.empty())
        return email + " (" + firstName + " " + lastName + ")";
    if (!firstName.empty() || !lastName.empty())
        return email + " (" + firstName + lastName + ")";
    return email;
}
