// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address book's entries and the file "AddressBook.dat" that keeps
// them: a count field followed by one object record per entry, in the
// order the entries were added.
//
// Loading a damaged file keeps it aside (renamed) instead of deleting it,
// and the book starts empty; saving goes through CFileTarget, so a failed
// save leaves the earlier file whole. An empty book deletes the file.

#include <string>
#include <vector>

#include "mail/CAddressBookEntry.h"

class CAddressBook {
public:
    static constexpr const char* FileName = "AddressBook.dat";

    enum class LoadResult {
        Loaded,   // the file was read (or there was none: an empty book)
        Damaged,  // the file could not be read; it was renamed to DamagedPath()
        Unreadable, // damaged and could not even be moved aside
    };

    // Reads the file at path. A missing file gives an empty book.
    LoadResult Load(const std::string& path);
    // Where a damaged file was moved by the last Load.
    const std::string& DamagedPath() const { return m_damagedPath; }
    // Writes the entries (or deletes the file when there are none). 0 or an
    // error code (base/ErrorCodes.h).
    int Save(const std::string& path) const;

    // The file's bytes for the entries.
    static std::vector<uint8_t> Encode(const std::vector<CAddressBookEntry>& entries);
    // Throws CArchiveException when the bytes are not an address book.
    static std::vector<CAddressBookEntry> Decode(const std::vector<uint8_t>& bytes);

    // An address is usable when it has an "@" and holds no line break,
    // no other control character and no ",", which separates addresses.
    enum class AddressCheck { Ok, Empty, NoAt, BadCharacter };
    static AddressCheck CheckAddress(const std::string& address);

    // Indices of the entries in the order of the column (0 e-mail, 1 first
    // name, 2 last name), compared byte by byte, case-sensitively. Equal
    // texts keep the order of the book.
    std::vector<size_t> SortedOrder(int column, bool ascending) const;
    // The addresses of the entries at indices, joined with ",".
    std::string JoinAddresses(const std::vector<size_t>& indices) const;

    std::vector<CAddressBookEntry> entries;

private:
    std::string m_damagedPath;
};
