// SPDX-License-Identifier: GPL-3.0-or-later
// Resource container: lookups of every kind of entry, the failure codes,
// damaged files derived from one valid container, and the skin records it
// holds.

#include <gtest/gtest.h>
#include <cctype>

#include <atomic>
#include <fstream>
#include <thread>

#include "container/CKXFont.h"
#include "container/CPackerSet.h"
#include "container/CWndInfo.h"
#include "container/CXRFile.h"
#include "container/CXRWriter.h"
#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Scratch files carry a "container_" prefix so they stay apart from other suites' files in the
// same directory.
std::string Scratch(const std::string& name)
{
    return std::string(VT_TEST_SCRATCH_DIR) + "/container_" + name;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    // trunc makes a shorter rewrite, as in the damaged cases, leave none of the old file's tail
    // behind.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A class the container does not register.
class Stranger : public CSerialObject {
public:
    // Writing needs only Store, so the container can hold a Stranger. Reading it back is what
    // fails, as the FailureCodes case expects Unreadable.
    static const CClassInfo& ClassInfo()
    {
        static const CClassInfo info { "CStranger", 1, false, [] { return std::unique_ptr<CSerialObject>(new Stranger); } };
        return info;
    }
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    // Store writes one DWORD and Load reads one, so the stored record is four bytes long.
    void Store(CArchiveWriter& ar) const override { ar.WriteDword(7); }
    void Load(CArchiveReader& ar, uint16_t) override { ar.ReadDword(); }
};

// Every field differs from its default, and it includes a negative left and a user word with the
// high bit set, so sign or width mistakes on reload show.
CWndInfo SampleWnd()
{
    CWndInfo w;
    w.m_strText = "Select";
    w.m_strTitle = "HRSelect";
    w.m_nLeft = -4;
    w.m_nTop = 12;
    w.m_nWidth = 90;
    w.m_nHeight = 30;
    w.m_dwUser1 = 0xDEADBEEF;
    w.m_dwUser2 = 3;
    w.m_listImages = { "HRSel_n", "HRSel_h", "HRSel_p", "HRSel_d" };
    w.m_listSounds = { "WAV_CLICK" };
    return w;
}

// 200 copies of a 31-character sentence make 6200 bytes, repetitive enough that each packer finds
// matches.
const std::string kLongText = [] {
    std::string s;
    for (int i = 0; i < 200; ++i)
        s += "The photo could not be opened. ";
    return s;
}();

// The valid base every damaged variant is made from.
Bytes SampleContainer()
{
    // The && chain stops at the first failure, leaving its message in error. There are 11 entries,
    // the count ListsEveryEntry expects. Packer20 uses a packer number Pack refuses. BrokenLzss is
    // a method-2 header claiming 50 bytes, followed by one flag byte and a single literal 'a'.
    CXRWriter w;
    std::string error;
    bool ok = w.AddText("IDS_HELLO", "Hello", CPackerSet::kStored, error)
        && w.AddText("IDS_LZSS", kLongText, CPackerSet::kLzss, error)
        && w.AddText("IDS_LZW", kLongText, 4, error)
        && w.AddText("IDS_GZIP", kLongText, 9, error)
        && w.AddObject("HRSelectButton", SampleWnd(), 3, error)
        && w.AddObject("LabelFont", CKXFont(), CPackerSet::kStored, error)
        && w.AddRaw("WAV_CLICK", Bytes { 'R', 'I', 'F', 'F', 0, 1, 2, 3 }, CPackerSet::kStored, error)
        && w.AddRaw("PACKED_RAW", Bytes(300, 'z'), CPackerSet::kLzss, error)
        && w.AddObject("Stranger", Stranger(), CPackerSet::kStored, error)
        && w.AddStored("Packer20", CXRInvEntry::kObject, 20, Bytes(16, 0), error)
        && w.AddStored("BrokenLzss", CXRInvEntry::kText, CPackerSet::kLzss, Bytes { 0, 0, 0, 0, 2, 50, 0, 0, 0, 0xFF, 'a' }, error);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ok) << error;
    return w.Build();
}

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is named after the running test, so each test has its own copy.
        m_path = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string(".xrf"));
        WriteFile(m_path, SampleContainer());
        ASSERT_EQ(m_file.Open(m_path), CXRFile::Ok);
    }
    std::string m_path;
    CXRFile m_file;
};

} // namespace

TEST_F(ContainerTest, TextLookupsThroughEveryPacker)
{
    struct Case {
        const char* name;
        std::string expected;
    };
    // One text per packer number, including the stored form.
    const Case cases[] = { { "IDS_HELLO", "Hello" }, { "IDS_LZSS", kLongText }, { "IDS_LZW", kLongText }, { "IDS_GZIP", kLongText } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        ASSERT_EQ(m_file.LoadText(c.name, text), CXRFile::Ok);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(ContainerTest, ObjectLookupsGiveTheStoredRecords)
{
    std::shared_ptr<CWndInfo> wnd;
    ASSERT_EQ(m_file.LoadObjectOf<CWndInfo>("HRSelectButton", wnd), CXRFile::Ok);
    const CWndInfo expected = SampleWnd();
    EXPECT_EQ(wnd->m_strText, expected.m_strText);
    EXPECT_EQ(wnd->m_strTitle, expected.m_strTitle);
    EXPECT_EQ(wnd->m_nLeft, -4);
    EXPECT_EQ(wnd->m_nHeight, 30);
    EXPECT_EQ(wnd->m_dwUser1, 0xDEADBEEFu);
    EXPECT_EQ(wnd->m_listImages, expected.m_listImages);
    EXPECT_EQ(wnd->m_listSounds, expected.m_listSounds);

    std::shared_ptr<CKXFont> font;
    ASSERT_EQ(m_file.LoadObjectOf<CKXFont>("LabelFont", font), CXRFile::Ok);
    EXPECT_EQ(font->m_crText, 0xFF000000u);

    // The generic form hands back whatever class is stored.
    CXRFile::Item item;
    ASSERT_EQ(m_file.LoadObject("LabelFont", item), CXRFile::Ok);
    // Item is a variant, and a loaded object comes back as the base-class pointer alternative.
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<CSerialObject>>(item));
    EXPECT_EQ(std::get<std::shared_ptr<CSerialObject>>(item)->GetClassInfo().name, "CKXFont");
}

TEST_F(ContainerTest, FailureCodes)
{
    struct Case {
        const char* name;
        int code;
    };
    // Each case checks both the code and that the failed lookup left the item as it was.
    const Case cases[] = {
        { "", CXRFile::EmptyName },
        { "ids_hello", CXRFile::NoEntry },          // names are case-sensitive
        { "IDS_HELLO ", CXRFile::NoEntry },
        { "Packer20", CXRFile::Unreadable },        // no such packer
        { "BrokenLzss", CXRFile::Unreadable },      // stream shorter than its size
        { "Stranger", CXRFile::Unreadable },        // class not registered
        { "WAV_CLICK", CXRFile::WrongKind },        // raw bytes are not loaded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The item is preset to the string alternative, so std::get<std::string> throws if a
        // failing lookup replaced it.
        CXRFile::Item item = std::string("untouched");
        EXPECT_EQ(m_file.LoadObject(c.name, item), c.code);
        EXPECT_EQ(std::get<std::string>(item), "untouched");
    }
    std::string text = "untouched";
    EXPECT_EQ(m_file.LoadText("HRSelectButton", text), CXRFile::WrongKind);
    std::shared_ptr<CWndInfo> wnd;
    EXPECT_EQ(m_file.LoadObjectOf<CWndInfo>("LabelFont", wnd), CXRFile::WrongKind);
    EXPECT_EQ(m_file.LoadObjectOf<CWndInfo>("IDS_HELLO", wnd), CXRFile::WrongKind);
    EXPECT_FALSE(wnd);
    EXPECT_EQ(text, "untouched");

    // A second Open on an open container is refused and leaves it open.
    EXPECT_EQ(m_file.Open(m_path), CXRFile::AlreadyOpen);
    EXPECT_TRUE(m_file.IsOpen());

    // After Close, lookups report NotOpen and leave their out-parameters alone, as packer staying
    // 99 shows.
    m_file.Close();
    EXPECT_FALSE(m_file.IsOpen());
    CXRFile::Item item = std::string("untouched");
    EXPECT_EQ(m_file.LoadObject("IDS_HELLO", item), CXRFile::NotOpen);
    EXPECT_EQ(std::get<std::string>(item), "untouched");
    const uint8_t* bytes = nullptr;
    uint32_t packer = 99, size = 99;
    EXPECT_EQ(m_file.GetRaw("WAV_CLICK", bytes, packer, size), CXRFile::NotOpen);
    EXPECT_EQ(packer, 99u);
}

TEST_F(ContainerTest, GetRawPointsIntoTheFileWithoutUnpacking)
{
    const Bytes file = SampleContainer();
    const uint8_t* bytes = nullptr;
    uint32_t packer = 0, size = 0;
    ASSERT_EQ(m_file.GetRaw("PACKED_RAW", bytes, packer, size), CXRFile::Ok);
    EXPECT_EQ(packer, CPackerSet::kLzss);
    // GetRaw hands back the packed bytes, so they are compared with a fresh packing of the same
    // 300 bytes.
    const Bytes expected = *CPackerSet::Pack(CPackerSet::kLzss, Bytes(300, 'z').data(), 300);
    ASSERT_EQ(size, expected.size());
    EXPECT_TRUE(std::equal(bytes, bytes + size, expected.begin()));

    const uint8_t* sound = nullptr;
    ASSERT_EQ(m_file.GetRaw("WAV_CLICK", sound, packer, size), CXRFile::Ok);
    EXPECT_EQ(packer, 0u);
    EXPECT_EQ(Bytes(sound, sound + size), (Bytes { 'R', 'I', 'F', 'F', 0, 1, 2, 3 }));
    // The same place in the mapped view every time: no copy is made.
    const uint8_t* again = nullptr;
    ASSERT_EQ(m_file.GetRaw("WAV_CLICK", again, packer, size), CXRFile::Ok);
    EXPECT_EQ(again, sound);

    EXPECT_EQ(m_file.GetRaw("wav_click", again, packer, size), CXRFile::NoEntry);
    EXPECT_EQ(m_file.GetRaw("", again, packer, size), CXRFile::EmptyName);
}

TEST_F(ContainerTest, ListsEveryEntry)
{
    auto entries = m_file.Entries();
    // The 11 entries SampleContainer adds.
    EXPECT_EQ(entries.size(), 11u);
}

TEST_F(ContainerTest, LookupsFromTwoThreads)
{
    std::atomic<int> failures { 0 };
    // 200 lookups per thread. Any failure or wrong text is counted atomically, so both threads can
    // report without a race.
    auto worker = [&](const char* name, const std::string& expected) {
        for (int i = 0; i < 200; ++i) {
            std::string text;
            if (m_file.LoadText(name, text) != CXRFile::Ok || text != expected)
                ++failures;
        }
    };
    // The two threads use different packers on the same open container at the same time.
    std::thread a(worker, "IDS_LZW", kLongText);
    std::thread b(worker, "IDS_HELLO", "Hello");
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
}

TEST_F(ContainerTest, ReadAheadGivesTheSameAnswersAsReadingThen)
{
    // Asked for in another order than read: each lookup waits for its own.
    m_file.ReadAhead({ "LabelFont", "NoSuchEntry", "IDS_HELLO", "Packer20", "HRSelectButton" });
    // Each name twice: the first lookup takes what was read ahead, the
    // second reads again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::shared_ptr<CWndInfo> wnd;
        ASSERT_EQ(m_file.LoadObjectOf<CWndInfo>("HRSelectButton", wnd), CXRFile::Ok);
        EXPECT_EQ(wnd->m_listImages, SampleWnd().m_listImages);
        EXPECT_EQ(wnd->m_dwUser1, 0xDEADBEEFu);
        CXRFile::Item item;
        EXPECT_EQ(m_file.LoadObject("Packer20", item), CXRFile::Unreadable);
        EXPECT_EQ(m_file.LoadObject("NoSuchEntry", item), CXRFile::NoEntry);
        std::string text;
        EXPECT_EQ(m_file.LoadText("IDS_HELLO", text), CXRFile::Ok);
        EXPECT_EQ(text, "Hello");
        // Of the wrong class: refused as ever.
        EXPECT_EQ(m_file.LoadObjectOf<CWndInfo>("LabelFont", wnd), CXRFile::WrongKind);
    }
    // Dropped unread, and cut short by the close.
    m_file.ReadAhead({ "HRSelectButton" });
    // After EndReadAhead, lookups read directly and still succeed.
    m_file.EndReadAhead();
    std::shared_ptr<CWndInfo> wnd;
    EXPECT_EQ(m_file.LoadObjectOf<CWndInfo>("HRSelectButton", wnd), CXRFile::Ok);
    m_file.ReadAhead({ "HRSelectButton", "LabelFont" });
    // Closing while a read-ahead is pending must end it, after which lookups report NotOpen.
    m_file.Close();
    EXPECT_EQ(m_file.LoadObjectOf<CWndInfo>("HRSelectButton", wnd), CXRFile::NotOpen);
}

// The resident kilobytes of this process's mapping of path (-1 when it has none).
static long ResidentKilobytesOf(const std::string& path)
{
    // smaps lists each mapping as a header line "start-end perms … path", followed by field lines
    // such as "Rss: 12 kB".
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        // A header starts with a hex digit and has a '-' before its first space. inside records
        // whether that mapping's path ends with the one asked for. stol skips the spaces after
        // "Rss:" and stops at " kB".
        if (line.find('-') < line.find(' ') && line.find(' ') != std::string::npos && std::isxdigit(uint8_t(line[0])))
            inside = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
        else if (inside && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    // Reached when no mapping of path exists.
    return -1;
}

TEST_F(ContainerTest, ReleasedPagesAreReadAgain)
{
    std::string before, after;
    ASSERT_EQ(m_file.LoadText("IDS_LZW", before), CXRFile::Ok);
    // Reading the entry makes part of the mapping resident. ReleasePages must bring it to zero,
    // and a later read must bring it back in and release it again.
    EXPECT_GT(ResidentKilobytesOf(m_path), 0);
    m_file.ReleasePages();
    EXPECT_EQ(ResidentKilobytesOf(m_path), 0);
    // Read again after the release, and let go of again once read.
    ASSERT_EQ(m_file.LoadText("IDS_LZW", after), CXRFile::Ok);
    EXPECT_EQ(after, before);
    EXPECT_EQ(ResidentKilobytesOf(m_path), 0);
    m_file.Close();
    // Must do nothing harmful on a closed container.
    m_file.ReleasePages(); // closed: nothing to let go of
}

TEST(Container, DamagedFilesAreRefusedAndLeaveItClosed)
{
    const Bytes base = SampleContainer();
    const size_t n = base.size();
    // Overwrites the last four bytes, the little-endian inventory length.
    auto setLength = [](Bytes b, uint32_t length) {
        for (int i = 0; i < 4; ++i)
            b[b.size() - 4 + i] = uint8_t(length >> (8 * i));
        return b;
    };
    // Offset of the marker in the base file.
    const uint32_t inventoryLength = uint32_t(base[n - 4] | (base[n - 3] << 8) | (base[n - 2] << 16) | (base[n - 1] << 24));
    // The file reads backwards as a 4-byte length, an inventory of that length, and an 8-byte
    // marker before it. With n = 1000 and a length of 308, the marker starts at 680.
    const size_t marker = n - 4 - inventoryLength - 8;

    struct Case {
        const char* name;
        Bytes bytes;
        int code;
    };
    std::vector<Case> cases;
    // Each of these three lengths puts the inventory and marker somewhere other than where the
    // marker really is, or outside the file.
    cases.push_back({ "length larger than the file", setLength(base, uint32_t(n + 10)), CXRFile::BadContainer });
    cases.push_back({ "length of everything", setLength(base, uint32_t(n)), CXRFile::BadContainer });
    cases.push_back({ "length one short", setLength(base, inventoryLength - 1), CXRFile::BadContainer });
    Bytes marked = base;
    // Changing one byte of the marker must be enough to refuse the file.
    marked[marker] = 'x';
    cases.push_back({ "marker in lower case", marked, CXRFile::BadContainer });
    // A zero length and no room for a marker.
    cases.push_back({ "only the length", Bytes { 0, 0, 0, 0 }, CXRFile::BadContainer });
    // A zero-length file cannot be mapped, which gives a different code from a malformed one.
    cases.push_back({ "empty file", Bytes {}, CXRFile::CannotMap });
    // Dropping the first 100 bytes keeps the inventory intact at the end, but its offsets now
    // reach past the shortened data.
    Bytes cut(base.begin() + 100, base.end());
    cases.push_back({ "entry data cut off: entries point outside", cut, CXRFile::BadContainer });
    // An inventory entry past the data: raise the first entry's offset.
    {
        CXRWriter w;
        std::string error;
        w.AddStored("A", CXRInvEntry::kText, 0, Bytes { 1, 'x' }, error);
        Bytes one = w.Build();
        // Layout: 2 data bytes, marker, inventory; the entry's offset is the
        // first DWORD after the "CXRInvEntry" class name.
        const std::string cls = "CXRInvEntry";
        // Index just past the class name, where, per the layout above, the low byte of the entry's
        // offset lies.
        auto at = std::search(one.begin(), one.end(), cls.begin(), cls.end()) - one.begin() + cls.size();
        // 1 + 2 = 3 bytes needed, but only 2 data bytes exist.
        one[at] = 1; // offset 1 + size 2 > 2 data bytes
        cases.push_back({ "entry running past the data", one, CXRFile::BadContainer });
        one[at] = 0;
        // Setting the offset back to 0 shows the edit alone caused the refusal.
        cases.push_back({ "the same entry in place", one, CXRFile::Ok });
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Scratch("damaged.xrf");
        WriteFile(path, c.bytes);
        CXRFile file;
        EXPECT_EQ(file.Open(path), c.code);
        EXPECT_EQ(file.IsOpen(), c.code == CXRFile::Ok);
        if (c.code != CXRFile::Ok) {
            // The container is closed, and opens again once the file is sound.
            WriteFile(path, base);
            EXPECT_EQ(file.Open(path), CXRFile::Ok);
        }
    }

    CXRFile file;
    EXPECT_EQ(file.Open(Scratch("no-such-file.xrf")), CXRFile::CannotOpen);
    // A directory can be opened but not mapped.
    EXPECT_EQ(file.Open(VT_TEST_SCRATCH_DIR), CXRFile::CannotMap);
    EXPECT_FALSE(file.IsOpen());
}

TEST(Container, PathForProgram)
{
    // An extension is replaced or added, and a dot in a directory name is not taken as the
    // extension.
    EXPECT_EQ(CXRFile::PathForProgram("/opt/vt/VTPlus.exe"), "/opt/vt/VTPlus.xrf");
    EXPECT_EQ(CXRFile::PathForProgram("/opt/vt/VTPlus"), "/opt/vt/VTPlus.xrf");
    EXPECT_EQ(CXRFile::PathForProgram("/opt/vt.1/VTPlus"), "/opt/vt.1/VTPlus.xrf");
}

TEST(SkinRecords, WndInfoStoredForm)
{
    // Schema 2 record, by hand: version, two texts, rectangle, user words,
    // one image, one sound.
    const Bytes record = {
        2, 0, 0, 0,                 // record version 2
        2, 'O', 'K',                // m_strText
        0,                          // m_strTitle (empty)
        0xFE, 0xFF, 0xFF, 0xFF,     // m_nLeft -2
        5, 0, 0, 0,                 // m_nTop
        100, 0, 0, 0,               // m_nWidth
        20, 0, 0, 0,                // m_nHeight
        1, 0, 0, 0, 2, 0, 0, 0,     // m_dwUser1, m_dwUser2
        1, 0, 0, 0, 3, 'b', 'm', 'p', // m_listImages
        1, 0, 0, 0, 1, 's',         // m_listSounds
    };
    CWndInfo w;
    w.m_strText = "OK";
    w.m_nLeft = -2;
    w.m_nTop = 5;
    w.m_nWidth = 100;
    w.m_nHeight = 20;
    w.m_dwUser1 = 1;
    w.m_dwUser2 = 2;
    w.m_listImages = { "bmp" };
    w.m_listSounds = { "s" };
    CArchiveWriter ar;
    w.Store(ar);
    EXPECT_EQ(ar.Bytes(), record);

    // Older records stop after the image list.
    Bytes older(record.begin(), record.end() - 6);
    older[0] = 1;
    CArchiveReader in(older);
    CWndInfo loaded;
    // Preset so the test can check that loading a version-1 record empties the sound list rather
    // than keeping the old one.
    loaded.m_listSounds = { "stale" };
    loaded.Load(in, 1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded.m_listImages, w.m_listImages);
    EXPECT_TRUE(loaded.m_listSounds.empty());
    EXPECT_EQ(loaded.m_nLeft, -2);

    // A list count larger than the record is refused before allocating.
    Bytes huge = record;
    // Byte 35 is the top byte of the image-list count (version 0–3, texts 4–7, rectangle 8–23,
    // user words 24–31, count 32–35), making the count 0x7F000001.
    huge[35] = 0x7F;
    CArchiveReader bad(huge);
    EXPECT_THROW(loaded.Load(bad, 1), CArchiveException);
}

TEST(SkinRecords, FontStoredForm)
{
    CKXFont f;
    f.m_logFont.height = -13;
    f.m_logFont.weight = 700;
    f.m_logFont.italic = 1;
    f.SetFaceName("Tahoma");
    f.m_crText = 0xFF102030;
    f.m_bShadow = 0;
    CArchiveWriter ar;
    f.Store(ar);
    const Bytes& b = ar.Bytes();
    // The DWORD 60 at offset 4 is the structure's size. The 60 bytes from offset 8 hold height at
    // 8, weight at 24, italic at 28 and the face name at 36. The final 3 bytes are the flags
    // checked below.
    ASSERT_EQ(b.size(), 4u + 4u + 60u + 4u + 4u + 3u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes { 1, 0, 0, 0, 60, 0, 0, 0 }));
    EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 12), (Bytes { 0xF3, 0xFF, 0xFF, 0xFF })); // height -13
    EXPECT_EQ(Bytes(b.begin() + 24, b.begin() + 28), (Bytes { 0xBC, 0x02, 0, 0 }));     // weight 700
    EXPECT_EQ(b[28], 1);                                                                // italic
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[36])), "Tahoma");            // face name
    EXPECT_EQ(Bytes(b.end() - 3, b.end()), (Bytes { 1, 0, 0 }));                        // smooth, shadow, edge

    CArchiveReader in(b);
    CKXFont loaded;
    loaded.Load(in, 1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded.FaceName(), "Tahoma");
    EXPECT_EQ(loaded.m_logFont.height, -13);
    EXPECT_EQ(loaded.m_logFont.weight, 700);
    EXPECT_EQ(loaded.m_crText, 0xFF102030u);
    EXPECT_EQ(loaded.m_bShadow, 0);

    // A face name without its terminator stays inside the structure.
    Bytes unterminated = b;
    // Bytes 36–67 all 'A' with no terminator. The loaded name is cut to 31 characters instead of
    // running past the structure.
    std::fill(unterminated.begin() + 36, unterminated.begin() + 68, 'A');
    CArchiveReader in2(unterminated);
    loaded.Load(in2, 1);
    EXPECT_EQ(loaded.FaceName(), std::string(31, 'A'));
}
