// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One entry of the address book: first name, last name, e-mail address.
// Travels in "AddressBook.dat" as an object record of its class, schema 1.

#include <string>

#include "base/CSerialObject.h"

class CAddressBookEntry : public CSerialObject {
public:
    CAddressBookEntry() = default;
    CAddressBookEntry(std::string first, std::string last, std::string email)
        : firstName(std::move(first)), lastName(std::move(last)), email(std::move(email)) {}

    std::string firstName;
    std::string lastName;
    std::string email;

    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter& ar) const override;
    void Load(CArchiveReader& ar, uint16_t schema) override;

    // The text of a column: 0 e-mail, 1 first name, 2 last name.
    const std::string& Column(int column) const;
    // The address followed by " (first last)", " (first)", " (last)" or
    // nothing, as the book's current-entry line shows it.
    std::string Describe() const;

    bool operator==(const CAddressBookEntry& other) const
    {
        return firstName == other.firstName && lastName == other.lastName && email == other.email;
    }
};
