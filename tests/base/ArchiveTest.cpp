// SPDX-License-Identifier: GPL-3.0-or-later
// Archive encoding: field forms, object records with the shared object map,
// and the reader's behaviour on damaged input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "base/CClassRegistry.h"
#include "base/CSerialObject.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Cause = CArchiveException::Cause;

// Two small classes shaped like the ones real files hold: a point record and
// a list of points stored as object records.
class TestPoint : public CSerialObject {
public:
    static const CClassInfo& ClassInfo()
    {
        static const CClassInfo info { "TestPoint", 1, false, [] { return std::unique_ptr<CSerialObject>(new TestPoint); } };
        return info;
    }
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter& ar) const override { ar.WriteFloat(x); }
    void Load(CArchiveReader& ar, uint16_t) override { x = ar.ReadFloat(); }
    float x = 0;
};

class TestList : public CSerialObject {
public:
    static const CClassInfo& ClassInfo()
    {
        static const CClassInfo info { "TestList", 1, false, [] { return std::unique_ptr<CSerialObject>(new TestList); } };
        return info;
    }
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter& ar) const override
    {
        ar.WriteCount(uint32_t(points.size()));
        for (const auto& p : points)
            ar.WriteObject(p.get());
    }
    void Load(CArchiveReader& ar, uint16_t) override
    {
        uint32_t n = ar.ReadCount(2);
        for (uint32_t i = 0; i < n; ++i)
            points.push_back(ar.ReadObjectOf<TestPoint>());
    }
    std::vector<std::shared_ptr<TestPoint>> points;
};

// Accepts any stored schema and remembers it.
class TestVersioned : public CSerialObject {
public:
    static const CClassInfo& ClassInfo()
    {
        static const CClassInfo info { "TestVersioned", 3, true, [] { return std::unique_ptr<CSerialObject>(new TestVersioned); } };
        return info;
    }
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter&) const override { }
    void Load(CArchiveReader&, uint16_t schema) override { loadedSchema = schema; }
    uint16_t loadedSchema = 0;
};

// A class that holds any object: lets a hostile file nest objects.
class TestBox : public CSerialObject {
public:
    static const CClassInfo& ClassInfo()
    {
        static const CClassInfo info { "TestBox", 1, false, [] { return std::unique_ptr<CSerialObject>(new TestBox); } };
        return info;
    }
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter& ar) const override { ar.WriteObject(inner.get()); }
    void Load(CArchiveReader& ar, uint16_t) override { inner = ar.ReadObject(); }
    std::shared_ptr<CSerialObject> inner;
};

const CClassRegistry& Registry()
{
    static const CClassRegistry registry { &TestPoint::ClassInfo(), &TestList::ClassInfo(), &TestVersioned::ClassInfo(), &TestBox::ClassInfo() };
    return registry;
}

std::shared_ptr<TestPoint> Point(float x)
{
    auto p = std::make_shared<TestPoint>();
    p->x = x;
    return p;
}

Cause CauseOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "no exception";
    return Cause::BadData;
}

} // namespace

TEST(Archive, IntegersAreLittleEndian)
{
    CArchiveWriter w;
    w.WriteByte(0xAB);
    w.WriteWord(0x1234);
    w.WriteDword(0xDEADBEEF);
    w.WriteInt(-2);
    w.WriteFloat(1.0f);
    const Bytes expected = {
        0xAB,
        0x34, 0x12,
        0xEF, 0xBE, 0xAD, 0xDE,
        0xFE, 0xFF, 0xFF, 0xFF,
        0x00, 0x00, 0x80, 0x3F, // 1.0f
    };
    EXPECT_EQ(w.Bytes(), expected);

    CArchiveReader r(w.Bytes().data(), w.Bytes().size());
    EXPECT_EQ(r.ReadByte(), 0xAB);
    EXPECT_EQ(r.ReadWord(), 0x1234);
    EXPECT_EQ(r.ReadDword(), 0xDEADBEEFu);
    EXPECT_EQ(r.ReadInt(), -2);
    EXPECT_EQ(r.ReadFloat(), 1.0f);
    EXPECT_TRUE(r.AtEnd());
}

TEST(Archive, FloatsKeepEveryBit)
{
    const float cases[] = { 0.0f, -0.0f, 3.25f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity() };
    CArchiveWriter w;
    for (float f : cases)
        w.WriteFloat(f);
    w.WriteFloat(std::nanf(""));
    CArchiveReader r(w.Bytes().data(), w.Bytes().size());
    for (float f : cases) {
        float g = r.ReadFloat();
        EXPECT_EQ(std::memcmp(&f, &g, 4), 0) << f;
    }
    EXPECT_TRUE(std::isnan(r.ReadFloat()));
}

// The three length forms of a text field, at each boundary.
TEST(Archive, TextFieldLengthForms)
{
    struct Case {
        size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        { 0, { 0x00 } },
        { 8, { 0x08 } },
        { 254, { 0xFE } },
        { 255, { 0xFF, 0xFF, 0x00 } },
        { 0xFFFD, { 0xFF, 0xFD, 0xFF } },
        { 0xFFFE, { 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 } },
        { 70000, { 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        for (size_t i = 0; i < c.length; ++i)
            text[i] = char('a' + i % 26);
        CArchiveWriter w;
        w.WriteText(text);
        ASSERT_EQ(w.Bytes().size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), w.Bytes().begin()));
        CArchiveReader r(w.Bytes().data(), w.Bytes().size());
        EXPECT_EQ(r.ReadText(), text);
        EXPECT_TRUE(r.AtEnd());
    }
}

// The marked 16-bit form: 0xFF, WORD 0xFFFE, then a length in 16-bit units.
TEST(Archive, TextFieldSixteenBitForm)
{
    const Bytes bytes = {
        0xFF, 0xFE, 0xFF, // marker
        0x05,             // five UTF-16 units
        'K', 0x00,
        0xE9, 0x00,       // e acute
        0xAC, 0x20,       // euro sign
        0x3D, 0xD8, 0x00, 0xDE, // U+1F600 as a surrogate pair
    };
    CArchiveReader r(bytes.data(), bytes.size());
    EXPECT_EQ(r.ReadText(), "K\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_TRUE(r.AtEnd());

    const Bytes lone = { 0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xDC };
    CArchiveReader r2(lone.data(), lone.size());
    EXPECT_EQ(r2.ReadText(), "\xEF\xBF\xBD");
}

TEST(Archive, CountFieldForms)
{
    struct Case {
        uint32_t count;
        Bytes bytes;
    };
    const Case cases[] = {
        { 0, { 0x00, 0x00 } },
        { 0xFFFE, { 0xFE, 0xFF } },
        { 0xFFFF, { 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00 } },
        { 0x12345678, { 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CArchiveWriter w;
        w.WriteCount(c.count);
        EXPECT_EQ(w.Bytes(), c.bytes);
        CArchiveReader r(w.Bytes().data(), w.Bytes().size());
        EXPECT_EQ(r.ReadCount(), c.count);
    }
}

// An aligned array record is a count field and the elements' bytes.
TEST(Archive, ArrayRecordCountIsCheckedAgainstRemainingBytes)
{
    CArchiveWriter w;
    w.WriteCount(3);
    const uint8_t payload[3 * 12] = {};
    w.WriteBytes(payload, sizeof payload);

    CArchiveReader ok(w.Bytes().data(), w.Bytes().size());
    EXPECT_EQ(ok.ReadCount(12), 3u);

    // One byte short: the count no longer fits and is refused before anything is allocated.
    CArchiveReader shortReader(w.Bytes().data(), w.Bytes().size() - 1);
    EXPECT_EQ(CauseOf([&] { shortReader.ReadCount(12); }), Cause::TooLarge);

    const Bytes huge = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    CArchiveReader hostile(huge.data(), huge.size());
    EXPECT_EQ(CauseOf([&] { hostile.ReadCount(1); }), Cause::TooLarge);
}

// Every field form, one byte short of complete, fails as end of data.
TEST(Archive, ShortReadsFailAtEveryField)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(CArchiveReader&)> read;
    };
    const Case cases[] = {
        { "byte", {}, [](CArchiveReader& r) { r.ReadByte(); } },
        { "word", { 0x01 }, [](CArchiveReader& r) { r.ReadWord(); } },
        { "dword", { 0x01, 0x02, 0x03 }, [](CArchiveReader& r) { r.ReadDword(); } },
        { "float", { 0x01, 0x02, 0x03 }, [](CArchiveReader& r) { r.ReadFloat(); } },
        { "text bytes", { 0x05, 'a', 'b', 'c', 'd' }, [](CArchiveReader& r) { r.ReadText(); } },
        { "text word length", { 0xFF, 0x00 }, [](CArchiveReader& r) { r.ReadText(); } },
        { "text dword length", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F }, [](CArchiveReader& r) { r.ReadText(); } },
        { "16-bit text units", { 0xFF, 0xFE, 0xFF, 0x02, 'a', 0x00, 'b' }, [](CArchiveReader& r) { r.ReadText(); } },
        { "count dword", { 0xFF, 0xFF, 0x01, 0x00, 0x00 }, [](CArchiveReader& r) { r.ReadCount(); } },
        { "object tag", { 0xFF }, [](CArchiveReader& r) { r.ReadObject(); } },
        { "escaped index", { 0xFF, 0x7F, 0x01, 0x00, 0x00 }, [](CArchiveReader& r) { r.ReadObject(); } },
        { "skip", { 0x01 }, [](CArchiveReader& r) { r.Skip(2); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArchiveReader r(c.bytes.data(), c.bytes.size(), Registry());
        EXPECT_EQ(CauseOf([&] { c.read(r); }), Cause::EndOfFile);
    }
}

// Two lists of points in one archive: the first list and the first point
// carry their class names, everything after refers back by index.
TEST(Archive, ObjectRecordsShareOneMap)
{
    TestList a, b;
    a.points = { Point(1), Point(2) };
    b.points = { Point(3) };
    CArchiveWriter w;
    w.WriteObject(&a);
    w.WriteObject(&b);
    w.WriteObject(nullptr);
    w.WriteObject(a.points[1].get()); // written before: a back-reference

    const Bytes expected = {
        // list a: new class "TestList" (index 1), object index 2
        0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'T', 'e', 's', 't', 'L', 'i', 's', 't',
        0x02, 0x00, // two points
        // point 1: new class "TestPoint" (index 3), object index 4
        0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'T', 'e', 's', 't', 'P', 'o', 'i', 'n', 't',
        0x00, 0x00, 0x80, 0x3F,
        // point 2: class reference 0x8000 | 3, object index 5
        0x03, 0x80, 0x00, 0x00, 0x00, 0x40,
        // list b: class reference 0x8000 | 1, object index 6
        0x01, 0x80, 0x01, 0x00,
        // point 3: class reference to TestPoint, object index 7
        0x03, 0x80, 0x00, 0x00, 0x40, 0x40,
        0x00, 0x00, // null
        0x05, 0x00, // back-reference to point 2
    };
    EXPECT_EQ(w.Bytes(), expected);

    CArchiveReader r(expected.data(), expected.size(), Registry());
    auto ra = r.ReadObjectOf<TestList>();
    auto rb = r.ReadObjectOf<TestList>();
    ASSERT_TRUE(ra && rb);
    ASSERT_EQ(ra->points.size(), 2u);
    EXPECT_EQ(ra->points[0]->x, 1.0f);
    EXPECT_EQ(ra->points[1]->x, 2.0f);
    ASSERT_EQ(rb->points.size(), 1u);
    EXPECT_EQ(rb->points[0]->x, 3.0f);
    EXPECT_EQ(r.ReadObject(), nullptr);
    EXPECT_EQ(r.ReadObjectOf<TestPoint>(), ra->points[1]);
    EXPECT_TRUE(r.AtEnd());
}

// Past index 0x7FFE the WORD tags run out: references become 0x7FFF and a
// DWORD, with the top bit set for a class.
TEST(Archive, BigIndexEscapes)
{
    // 0x7FFD points after one class entry use indices 1..0x7FFE.
    std::vector<std::shared_ptr<TestPoint>> points;
    CArchiveWriter w;
    for (int i = 0; i < 0x7FFD; ++i) {
        points.push_back(Point(float(i)));
        w.WriteObject(points.back().get());
    }
    const size_t prefix = w.Bytes().size();
    TestBox box;
    box.inner = points[0x7FFC]; // index 0x7FFE: still a WORD
    w.WriteObject(&box);
    TestBox box2;
    box2.inner = std::make_shared<TestPoint>();
    w.WriteObject(&box2);
    w.WriteObject(&box);

    const Bytes tail(w.Bytes().begin() + long(prefix), w.Bytes().end());
    const Bytes expected = {
        // box: new class TestBox takes 0x7FFF, the box 0x8000
        0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'T', 'e', 's', 't', 'B', 'o', 'x',
        0xFE, 0x7F, // inner: back-reference to 0x7FFE
        // box2: class reference to 0x7FFF, escaped; box2 takes 0x8001
        0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80,
        // its point: class reference to 1, object 0x8002
        0x01, 0x80, 0x00, 0x00, 0x00, 0x00,
        // box again: object reference to 0x8000, escaped
        0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00,
    };
    EXPECT_EQ(tail, expected);

    CArchiveReader r(w.Bytes().data(), w.Bytes().size(), Registry());
    for (int i = 0; i < 0x7FFD; ++i)
        ASSERT_EQ(r.ReadObjectOf<TestPoint>()->x, float(i));
    auto rbox = r.ReadObjectOf<TestBox>();
    auto rbox2 = r.ReadObjectOf<TestBox>();
    EXPECT_EQ(std::static_pointer_cast<TestPoint>(rbox->inner)->x, float(0x7FFC));
    EXPECT_TRUE(rbox2->inner->IsKindOf(TestPoint::ClassInfo()));
    EXPECT_EQ(r.ReadObjectOf<TestBox>(), rbox);
    EXPECT_TRUE(r.AtEnd());
}

TEST(Archive, VersionableClassAcceptsAnySchema)
{
    const Bytes bytes = { 0xFF, 0xFF, 0x07, 0x00, 0x0D, 0x00, 'T', 'e', 's', 't', 'V', 'e', 'r', 's', 'i', 'o', 'n', 'e', 'd' };
    CArchiveReader r(bytes.data(), bytes.size(), Registry());
    auto v = r.ReadObjectOf<TestVersioned>();
    EXPECT_EQ(v->loadedSchema, 7);

    TestVersioned mine;
    CArchiveWriter w;
    w.WriteObject(&mine);
    EXPECT_EQ(w.Bytes()[2], 3); // its own schema, without a mark
    EXPECT_EQ(w.Bytes()[3], 0);
}

// Broken variants of one valid record, each refused with its own cause.
TEST(Archive, BadObjectRecordsAreRefused)
{
    // A TestPoint with its class entry: 0xFFFF, schema 1, name length 9, name, one float.
    const Bytes base = { 0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'T', 'e', 's', 't', 'P', 'o', 'i', 'n', 't', 0, 0, 0x80, 0x3F };
    {
        CArchiveReader r(base.data(), base.size(), Registry());
        EXPECT_EQ(r.ReadObjectOf<TestPoint>()->x, 1.0f);
    }
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const CClassInfo* expected;
        Cause cause;
    };
    const Case cases[] = {
        { "schema 2", [](Bytes& b) { b[2] = 2; }, nullptr, Cause::WrongSchema },
        { "name in other case", [](Bytes& b) { b[6] = 't'; }, nullptr, Cause::UnknownClass },
        { "name cut short", [](Bytes& b) { b.resize(10); }, nullptr, Cause::EndOfFile },
        { "record cut short", [](Bytes& b) { b.pop_back(); }, nullptr, Cause::EndOfFile },
        { "another class expected", [](Bytes&) {}, &TestList::ClassInfo(), Cause::WrongClass },
        { "class reference to nothing", [](Bytes& b) { b = { 0x05, 0x80 }; }, nullptr, Cause::BadIndex },
        { "object reference to nothing", [](Bytes& b) { b = { 0x01, 0x00 }; }, nullptr, Cause::BadIndex },
        { "escaped reference to nothing", [](Bytes& b) { b = { 0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80 }; }, nullptr, Cause::BadIndex },
        { "class used as an object", [](Bytes& b) { b.insert(b.end(), { 0x01, 0x00 }); }, nullptr, Cause::BadIndex },
        // A box whose contents are the box itself: a cycle no object of ours forms.
        { "object inside itself", [](Bytes& b) { b = { 0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'T', 'e', 's', 't', 'B', 'o', 'x', 0x02, 0x00 }; }, nullptr, Cause::BadIndex },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = base;
        c.damage(b);
        CArchiveReader r(b.data(), b.size(), Registry());
        EXPECT_EQ(CauseOf([&] {
            r.ReadObject(c.expected);
            r.ReadObject(c.expected);
        }),
            c.cause);
    }
}

TEST(Archive, NestingIsBounded)
{
    // Box in box in box...: a class entry, then class references, never ending.
    Bytes b = { 0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'T', 'e', 's', 't', 'B', 'o', 'x' };
    for (int i = 0; i < 1000; ++i)
        b.insert(b.end(), { 0x01, 0x80 });
    CArchiveReader r(b.data(), b.size(), Registry());
    EXPECT_EQ(CauseOf([&] { r.ReadObject(); }), Cause::TooDeep);
}

TEST(Archive, WriterToFileMatchesMemory)
{
    std::string path = std::string(VT_TEST_SCRATCH_DIR) + "/archive_writer.bin";
    std::vector<uint8_t> big(200000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    auto writeAll = [&](CArchiveWriter& w) {
        w.WriteText("KX-VULTO");
        w.WriteBytes(big.data(), big.size());
        for (int i = 0; i < 40000; ++i)
            w.WriteDword(uint32_t(i));
    };
    CArchiveWriter mem;
    writeAll(mem);
    CArchiveWriter file;
    ASSERT_TRUE(file.CreateFile(path));
    writeAll(file);
    EXPECT_EQ(file.Size(), mem.Size());
    file.Sync();
    file.Close();
    std::vector<uint8_t> back;
    ASSERT_TRUE(CArchiveReader::ReadFile(path, back));
    EXPECT_EQ(back, mem.Bytes());
}

TEST(Archive, WriterReportsRefusedBytes)
{
    CArchiveWriter w;
    ASSERT_TRUE(w.CreateFile("/dev/full"));
    std::vector<uint8_t> block(1 << 17);
    EXPECT_EQ(CauseOf([&] {
        w.WriteBytes(block.data(), block.size());
        w.Flush();
    }),
        Cause::WriteFailed);

    CArchiveWriter nowhere;
    EXPECT_FALSE(nowhere.CreateFile("/nonexistent-dir/x.vtp"));
}
