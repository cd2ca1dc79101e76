// SPDX-License-Identifier: GPL-3.0-or-later
// Hint points and point lists in their archive forms.

#include <gtest/gtest.h>

#include <cstring>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "base/CClassRegistry.h"
#include "model/CVArray.h"
#include "model/CVertex.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the registry once, on first call, so archive readers can rebuild CVArray and CVertex
// objects from the class names stored in object records.
const CClassRegistry& Registry()
{
    static const CClassRegistry registry { &CVArray::ClassInfo(), &CVertex::ClassInfo() };
    return registry;
}

// Appends the float's four raw bytes in the machine's own byte order.
void PutFloat(Bytes& b, float f)
{
    uint8_t raw[4];
    std::memcpy(raw, &f, 4);
    b.insert(b.end(), raw, raw + 4);
}

// Appends v least significant byte first, so 2 gives 02 00 00 00.
void PutDword(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

TEST(CVertex, ConstructAndAdd)
{
    CVertex a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(a.sideY, 4);
    EXPECT_EQ(a.f[2], 7);
    EXPECT_EQ(a.v, 9);
    a += CVertex(1, 1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(a.x, 2);
    EXPECT_EQ(a.sideY, 5);
    EXPECT_EQ(a.u, 9);
}

TEST(CVertex, FormTwoStoresSideHeightBeforeZ)
{
    CVertex p(1, 2, 3, 4, 5, 6, 7, 8, 9);
    CArchiveWriter w;
    p.Store(w);
    Bytes expected;
    // Form two is the DWORD 2 followed by nine floats, with the side height third: 4 bytes plus 36
    // bytes, 40 in all.
    PutDword(expected, 2);
    for (float f : { 1, 2, 4, 3, 5, 6, 7, 8, 9 })  // x, y, side y, z, f0..f2, u, v
        PutFloat(expected, f);
    EXPECT_EQ(w.Bytes(), expected);

    CVertex back;
    CArchiveReader r(w.Bytes().data(), w.Bytes().size());
    back.Load(r, 1);
    EXPECT_EQ(back.z, 3);
    EXPECT_EQ(back.sideY, 4);
    EXPECT_EQ(back.v, 9);
}

TEST(CVertex, FormOneTakesSideHeightFromY)
{
    Bytes b;
    PutDword(b, 1);
    // Form one carries only eight floats and has no side height, so the loaded sideY is taken from
    // y, here 2.
    for (float f : { 1, 2, 3, 5, 6, 7, 8, 9 })
        PutFloat(b, f);
    CVertex p;
    CArchiveReader r(b.data(), b.size());
    p.Load(r, 1);
    EXPECT_EQ(p.z, 3);
    EXPECT_EQ(p.sideY, 2);
    EXPECT_EQ(p.u, 8);
    // Confirms that exactly 4 + 32 bytes were consumed.
    EXPECT_TRUE(r.AtEnd());

    // Overwriting the low byte of the form DWORD turns it into form 3, which Load rejects by
    // throwing.
    b[0] = 3;  // no such form
    CArchiveReader bad(b.data(), b.size());
    EXPECT_THROW(p.Load(bad, 1), CArchiveException);
}

TEST(CVArray, RoundTripThroughObjectRecords)
{
    CVArray list;
    list.Add(CVertex(1, 2, 3, 4, 0, 0, 0, 0.5f, 0.25f));
    list.Add(CVertex(5, 6, 7, 8, 0, 0, 0, 0, 0));
    CArchiveWriter w;
    w.WriteObject(&list);
    const Bytes& bytes = w.Bytes();
    // New class "CVArray", count 2, first point with class "CVertex", second
    // point with a class reference, then DWORD 1.
    ASSERT_GE(bytes.size(), 13u);
    // Bytes 0 to 5 are the new-class header, as spelled out in NullPointIsRefused, so the seven
    // name bytes fill bytes 6 to 12.
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 13), "CVArray");
    // The count is a 16-bit little-endian word at bytes 13 and 14.
    EXPECT_EQ(bytes[13], 2);
    EXPECT_EQ(bytes[14], 0);

    CArchiveReader r(bytes.data(), bytes.size(), Registry());
    auto back = r.ReadObjectOf<CVArray>();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetSize(), 2u);
    EXPECT_EQ((*back)[0].u, 0.5f);
    EXPECT_EQ((*back)[1].sideY, 8);
    EXPECT_TRUE(r.AtEnd());

    // Assignment copies the points.
    CVArray copy;
    // Changing the original after the copy shows that the copy holds its own points.
    copy = *back;
    (*back)[0].x = 99;
    EXPECT_EQ(copy[0].x, 1);
}

TEST(CVArray, NullPointIsRefused)
{
    // New-class tag FF FF, the word 1, then the name length 7.
    Bytes b = { 0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00 };
    b.insert(b.end(), { 'C', 'V', 'A', 'r', 'r', 'a', 'y' });
    // Count 1, then 00 00, which is read as a null object where a point must stand.
    b.insert(b.end(), { 0x01, 0x00, 0x00, 0x00 });  // one point: null
    PutDword(b, 1);
    CArchiveReader r(b.data(), b.size(), Registry());
    EXPECT_THROW(r.ReadObjectOf<CVArray>(), CArchiveException);
}
