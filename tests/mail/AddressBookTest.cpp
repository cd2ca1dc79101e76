// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <csignal>
#include <sys/resource.h>

#include "base/ErrorCodes.h"
#include "mail/CAddressBook.h"

namespace fs = std::filesystem;

// Checks the address book's file and rules: a three-entry book must save to exactly the bytes
// Golden builds by hand and load back equal, sorting is byte-wise by column, addresses with line
// breaks or commas are refused, a damaged file is moved aside whole while the book starts empty,
// and a save that cannot be written leaves the old file alone. Each file test works in its own
// folder, which Scratch empties first, so the tests never see each other's files.
static fs::path Scratch(const char* name)
{
    fs::path dir = fs::path(VT_TEST_SCRATCH_DIR) / "addressbook" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

static std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

static void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

static void AppendText(std::vector<uint8_t>& out, const std::string& text)
{
    // One length byte comes before the bytes of the text, so an empty text is the single byte 0.
    out.push_back(uint8_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Three entries: the count, the first record with its class written in
// full, then two records that refer to the class (index 1).
static std::vector<uint8_t> Golden()
{
    std::vector<uint8_t> g = { 0x03, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x11, 0x00 };
    const std::string name = "CAddressBookEntry";
    g.insert(g.end(), name.begin(), name.end());
    AppendText(g, "Ann");
    AppendText(g, "Lee");
    AppendText(g, "ann@example.org");
    g.insert(g.end(), { 0x01, 0x80 });
    AppendText(g, "Bob");
    AppendText(g, "");
    AppendText(g, "b@x.io");
    g.insert(g.end(), { 0x01, 0x80 });
    AppendText(g, "");
    AppendText(g, "");
    AppendText(g, "Carl@y");
    return g;
}

static CAddressBook Three()
{
    CAddressBook book;
    book.entries = { { "Ann", "Lee", "ann@example.org" }, { "Bob", "", "b@x.io" }, { "", "", "Carl@y" } };
    return book;
}

TEST(AddressBook, FileIsByteExactAndReadsBack)
{
    fs::path file = Scratch("golden") / CAddressBook::FileName;
    ASSERT_EQ(Three().Save(file), 0);
    EXPECT_EQ(ReadAll(file), Golden());

    CAddressBook read;
    ASSERT_EQ(read.Load(file), CAddressBook::LoadResult::Loaded);
    EXPECT_EQ(read.entries, Three().entries);
    // Describe puts the name in parentheses after the address and leaves out empty parts: with no
    // last name only "Bob" appears, and with no name at all only the address is left.
    EXPECT_EQ(read.entries[0].Describe(), "ann@example.org (Ann Lee)");
    EXPECT_EQ(read.entries[1].Describe(), "b@x.io (Bob)");
    EXPECT_EQ(read.entries[2].Describe(), "Carl@y");

    // The last entry deleted: no file stays behind.
    read.entries.clear();
    // Saving an empty book removes the file, and loading a missing file still counts as Loaded,
    // with no entries.
    ASSERT_EQ(read.Save(file), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(read.Load(file), CAddressBook::LoadResult::Loaded);
    EXPECT_TRUE(read.entries.empty());
}

TEST(AddressBook, SortsByColumnAndDirectionByteWise)
{
    CAddressBook book;
    book.entries = { { "bea", "Zorn", "b@b" }, { "Al", "alm", "A@a" }, { "Cy", "", "c@c" } };
    struct Case { int column; bool ascending; std::vector<size_t> order; };
    // The expected orders make column 0 the address, 1 the first name and 2 the last name:
    // ascending by first name gives "Al", "Cy", "bea", that is 1, 2, 0, since every upper-case
    // letter's byte is below every lower-case one.
    const Case cases[] = {
        { 0, true, { 1, 0, 2 } },   // upper case before lower case
        { 0, false, { 2, 0, 1 } },
        { 1, true, { 1, 2, 0 } },
        { 1, false, { 0, 2, 1 } },
        { 2, true, { 2, 0, 1 } },   // the empty name first
        { 2, false, { 1, 0, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column) + (c.ascending ? " up" : " down"));
        EXPECT_EQ(book.SortedOrder(c.column, c.ascending), c.order);
    }
    EXPECT_EQ(book.JoinAddresses({ 0, 2 }), "b@b,c@c");
}

TEST(AddressBook, RefusesAddressesThatWouldBreakAMail)
{
    using C = CAddressBook::AddressCheck;
    // Only an '@' is needed ("ends@" passes); CR, LF and comma are refused because they could end
    // the SMTP line early or add a recipient, as the RCPT TO case shows.
    const std::pair<const char*, C> cases[] = {
        { "", C::Empty }, { "nobody", C::NoAt }, { "ends@", C::Ok }, { "a@b", C::Ok },
        { "a@b\r\nRCPT TO:<x@y>", C::BadCharacter }, { "a@b\n", C::BadCharacter }, { "a@b,c@d", C::BadCharacter },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CAddressBook::CheckAddress(text), expected);
    }
}

TEST(AddressBook, DamagedFileIsKeptAsideAndTheBookStartsEmpty)
{
    fs::path dir = Scratch("damaged");
    fs::path file = dir / CAddressBook::FileName;
    std::vector<uint8_t> bytes = Golden();
    struct Case { const char* name; std::vector<uint8_t> bytes; };
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 4);
    std::vector<uint8_t> huge = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F };  // a count no file of this size holds
    std::vector<uint8_t> other = bytes;
    // Golden's header holds eight bytes, so index 8 is the first letter of the class name.
    other[8] = 'X';                                                          // another class name
    const Case cases[] = { { "cut", cut }, { "huge count", huge }, { "other class", other } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteAll(file, c.bytes);
        CAddressBook book;
        EXPECT_EQ(book.Load(file), CAddressBook::LoadResult::Damaged);
        EXPECT_TRUE(book.entries.empty());
        // The damaged file is moved, not copied: it is gone from its place, and DamagedPath holds
        // exactly the bytes that were written.
        EXPECT_FALSE(fs::exists(file));
        ASSERT_FALSE(book.DamagedPath().empty());
        EXPECT_EQ(ReadAll(book.DamagedPath()), c.bytes);
    }
}

// The new book is larger than the file size the process may write (a
// full disk, as far as the writer can tell; root ignores read-only folders
// but not this limit).
TEST(AddressBook, FailedSaveLeavesTheOldFile)
{
    fs::path dir = Scratch("fullfs");
    fs::path file = dir / CAddressBook::FileName;
    ASSERT_EQ(Three().Save(file), 0);
    CAddressBook more = Three();
    more.entries.push_back({ "D", "E", std::string(400, 'd') + "@e" });
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the test process; with the signal
    // ignored, the write fails with an error instead.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // There is room for the old file plus 16 bytes, but the added entry's 402-byte address alone
    // is longer, so the new file cannot fit.
    small.rlim_cur = Golden().size() + 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = more.Save(file);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(result, ERR_FILE_WRITE);
    EXPECT_EQ(ReadAll(file), Golden());
    // A single entry in the folder: the failed save leaves no extra file beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}
