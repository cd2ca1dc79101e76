// SPDX-License-Identifier: GPL-3.0-or-later
// Aligned record arrays: storage rules, growth, and the archive form.

#include <gtest/gtest.h>

#include <cstdint>

#include "base/CAlignedArray.h"
#include "base/VertexRecords.h"

using Cause = CArchiveException::Cause;

TEST(AlignedArray, GrowsByItsRuleAndZeroFills)
{
    // From an empty array, SetSize(first) takes exactly first elements
    // (first exceeds 0 + g); SetSize(then) must regrow.
    struct Case {
        int growBy;
        size_t first, then, capacity;
    };
    const Case cases[] = {
        { 0, 0, 1, 4 },             // size/8 is 0, clamped up to 4
        { 0, 100, 101, 112 },       // 100 + 100/8
        { 0, 20000, 20001, 21024 }, // 2500 clamped down to 1024
        { 9, 10, 11, 19 },          // fixed grow-by
        { 9, 10, 50, 50 },          // a jump past capacity + g takes the request
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        CAlignedArray<Vektor_3> a(c.growBy);
        a.SetSize(c.first);
        a.SetSize(c.then);
        EXPECT_EQ(a.GetCapacity(), c.capacity);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.GetData()) % 32, 0u);
        EXPECT_EQ(a[c.then - 1].z, 0);
    }

    CAlignedArray<Original_Vertex> v;
    v.SetSize(3);
    v[2].count = 7;
    v.SetSize(1);                  // shrinking keeps the storage
    EXPECT_EQ(v.GetCapacity(), 4u);
    v.SetSize(3);                  // and regrowing inside it zero-fills again
    EXPECT_EQ(v[2].count, 0);
    v.SetSize(0, -1);              // size 0 frees
    EXPECT_EQ(v.GetCapacity(), 0u);
    EXPECT_EQ(v.GetData(), nullptr);
}

TEST(AlignedArray, GrowByMinusOneKeepsTheGrowBy)
{
    CAlignedArray<Vektor_3> a(9);
    a.SetSize(1, -1);
    EXPECT_EQ(a.GetGrowBy(), 9);
    EXPECT_EQ(a.GetCapacity(), 9u);
    a.SetSize(10, 2);
    EXPECT_EQ(a.GetGrowBy(), 2);
    EXPECT_EQ(a.GetCapacity(), 11u);
}

TEST(AlignedArray, CopiesAndMovesKeepTheElements)
{
    CAlignedArray<Triangle_Index> a;
    a.Add({ 1, 2, 3 });
    a.Add({ 4, 5, 6 });
    CAlignedArray<Triangle_Index> b(a);
    a[0].a = 9;
    EXPECT_EQ(b[0].a, 1);
    CAlignedArray<Triangle_Index> c(std::move(b));
    EXPECT_EQ(c.GetSize(), 2u);
    EXPECT_EQ(b.GetSize(), 0u);
    c = a;
    EXPECT_EQ(c[0].a, 9);
    EXPECT_EQ(c[1].c, 6);
}

TEST(AlignedArray, ArchiveFormIsCountThenRawRecords)
{
    CAlignedArray<Triangle_Index> a;
    a.Add({ 1, 2, 0x0304 });
    CArchiveWriter w;
    a.Store(w);
    const std::vector<uint8_t> expected = {
        0x01, 0x00,             // count field
        0x01, 0x00, 0x02, 0x00, 0x04, 0x03, // a, b, c
    };
    EXPECT_EQ(w.Bytes(), expected);

    CAlignedArray<Triangle_Index> back;
    back.Add({ 7, 7, 7 });
    back.Add({ 7, 7, 7 });
    CArchiveReader r(w.Bytes().data(), w.Bytes().size());
    back.Load(r);
    ASSERT_EQ(back.GetSize(), 1u);
    EXPECT_EQ(back[0].c, 0x0304);
    EXPECT_TRUE(r.AtEnd());
}

TEST(AlignedArray, LoadRefusesCountsTheBytesCannotHold)
{
    // A count of 0xFFFF escape plus 0x10000000 records of 48 bytes, with only
    // a few bytes behind it: refused before anything is allocated.
    const std::vector<uint8_t> bytes = { 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 1, 2, 3, 4 };
    CAlignedArray<World_Vertex> a;
    CArchiveReader r(bytes.data(), bytes.size());
    try {
        a.Load(r);
        FAIL() << "accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), Cause::TooLarge);
    }
    // Two records announced, one and a half present.
    std::vector<uint8_t> shortBytes = { 0x02, 0x00 };
    shortBytes.resize(2 + 12 + 6);
    CAlignedArray<Vektor_3> v;
    CArchiveReader r2(shortBytes.data(), shortBytes.size());
    EXPECT_THROW(v.Load(r2), CArchiveException);
}
