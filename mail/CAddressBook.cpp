// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CAddressBook.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "base/CErrorLog.h"
#include "base/CFileTarget.h"
#include "base/ErrorCodes.h"

// The smallest record of an entry after the first: the class reference and
// three empty text fields.
static constexpr size_t kMinEntryBytes = 2 + 3;

// A free name beside path for keeping a damaged file.
static std::string AsideName(const std::string& path)
{
    // Candidates run ".damaged", ".damaged-1" … ".damaged-999". A name counts as free only when
    // lstat fails with ENOENT, so a name that exists, even as a dangling link, or any other lstat
    // error moves on to the next number.
    for (int n = 0; n < 1000; ++n) {
        std::string name = path + (n ? ".damaged-" + std::to_string(n) : std::string(".damaged"));
        struct stat st;
        if (lstat(name.c_str(), &st) != 0 && errno == ENOENT)
            return name;
    }
    // All 1000 names are taken, so Load gets an empty name and reports Unreadable without
    // renaming.
    return {};
}

// The layout is the entry count, then one object record per entry in book order. Decode reads the
// same layout back, so the two must change together.
std::vector<uint8_t> CAddressBook::Encode(const std::vector<CAddressBookEntry>& entries)
{
    CArchiveWriter writer;
    writer.WriteCount(uint32_t(entries.size()));
    for (const CAddressBookEntry& entry : entries)
        writer.WriteObject(&entry);
    return writer.Bytes();
}

std::vector<CAddressBookEntry> CAddressBook::Decode(const std::vector<uint8_t>& bytes)
{
    // The reader is given only the entry class, so it is the only class it can build from the
    // file.
    CClassRegistry classes { &CAddressBookEntry::ClassInfo() };
    CArchiveReader reader(bytes.data(), bytes.size(), classes);
    const uint32_t count = reader.ReadCount(kMinEntryBytes);
    std::vector<CAddressBookEntry> result;
    result.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::shared_ptr<CAddressBookEntry> entry = reader.ReadObjectOf<CAddressBookEntry>();
        // A null record is raised as bad data, so Load treats it like any other damage and moves
        // the file aside.
        if (!entry)
            throw CArchiveException(CArchiveException::Cause::BadData, "null address book entry");
        result.push_back(*entry);
    }
    return result;
}

CAddressBook::LoadResult CAddressBook::Load(const std::string& path)
{
    // Everything is cleared first, so every path that does not decode leaves an empty book and no
    // stale DamagedPath from an earlier load.
    entries.clear();
    m_damagedPath.clear();
    struct stat st;
    // Only a file that is truly absent counts as an empty book. Any other stat failure falls
    // through, and if the read then fails, the file is treated as damaged.
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return LoadResult::Loaded;
    std::vector<uint8_t> bytes;
    // A read failure and a decode exception both reach the same damage path below.
    if (CArchiveReader::ReadFile(path, bytes)) {
        try {
            entries = Decode(bytes);
            return LoadResult::Loaded;
        } catch (const CArchiveException&) {
        }
    }
    CErrorLog::Instance().Add("Address book: damaged file " + path);
    std::string aside = AsideName(path);
    // If no free name exists or the rename fails, the damaged file stays where it is and
    // DamagedPath stays empty.
    if (aside.empty() || std::rename(path.c_str(), aside.c_str()) != 0)
        return LoadResult::Unreadable;
    m_damagedPath = aside;
    return LoadResult::Damaged;
}

int CAddressBook::Save(const std::string& path) const
{
    // An empty book deletes the file. A file that is already missing is the wanted result, so
    // ENOENT counts as success and other unlink errors report ERR_WRITE_PROTECT.
    if (entries.empty()) {
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            return ERR_WRITE_PROTECT;
        return 0;
    }
    std::vector<uint8_t> bytes = Encode(entries);
    return CFileTarget::WriteBytes(path, bytes.data(), bytes.size());
}

CAddressBook::AddressCheck CAddressBook::CheckAddress(const std::string& address)
{
    if (address.empty())
        return AddressCheck::Empty;
    // Bytes are taken as unsigned, so 8-bit bytes pass and only bytes below 0x20, DEL and "," are
    // refused. This runs before the "@" test, so "a,b" gives BadCharacter rather than NoAt.
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F || c == ',')
            return AddressCheck::BadCharacter;
    if (address.find('@') == std::string::npos)
        return AddressCheck::NoAt;
    return AddressCheck::Ok;
}

std::vector<size_t> CAddressBook::SortedOrder(int column, bool ascending) const
{
    // The indices start in book order; sorting the indices leaves the entries themselves
    // untouched.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Descending order swaps the operands rather than negating the test, so equal texts still
    // compare false. stable_sort then keeps their book order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const std::string& x = entries[a].Column(column);
        const std::string& y = entries[b].Column(column);
        return ascending ? x < y : y < x;
    });
    return order;
}

std::string CAddressBook::JoinAddresses(const std::vector<size_t>& indices) const
{
    std::string joined;
    for (size_t index : indices) {
        // Out-of-range indices are skipped, and the comma is added only between written addresses.
        // With two entries, indices {0, 9, 1} give "first,second".
        if (index >= entries.size())
            continue;
        if (!joined.empty())
            joined += ',';
        joined += entries[index].email;
    }
    return joined;
}
