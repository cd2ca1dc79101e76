// SPDX-License-Identifier: GPL-3.0-or-later
// The records of the nose, ear and hairline hints as the project file holds
// them: defaults, point lists as object records, the dropped first outline
// schema, and hairline spans from damaged counts.

#include <gtest/gtest.h>

#include <memory>

#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"
#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "base/CClassRegistry.h"

namespace {

const CClassRegistry& Classes()
{
    static const CClassRegistry classes { &CVArray::ClassInfo(), &CVertex::ClassInfo() };
    return classes;
}

// An outline record of the given schema: set, with a two-point list (the
// class entries "CVArray" and "CVertex", then a class reference for the
// second point), front angle 10, side angle -20.
std::vector<uint8_t> OutlineRecord(uint32_t schema)
{
    CArchiveWriter w;
    w.WriteDword(1);          // hint record version
    w.WriteInt(1);            // set
    CVArray points;
    points.Add(CVertex(1, 2, 3, 4, 0, 0, 0, 0, 0));
    points.Add(CVertex(5, 6, 7, 8, 0, 0, 0, 0, 0));
    w.WriteObject(&points);
    w.WriteDword(0xff00ff00); // colour
    w.WriteInt(1);            // selected point
    w.WriteDword(0xff0000ff); // selection colour
    for (int32_t v : { -45, 45, 10, -20, 2, 6 })  // range, angles, handle, tolerance
        w.WriteInt(v);
    w.WriteDword(schema);
    return w.Bytes();
}

} // namespace

TEST(HintRecord, OutlineWithoutPointsHasNoObjectRecord)
{
    CNoseHint nose;
    nose.Clear();
    EXPECT_TRUE(nose.IsModified());
    CArchiveWriter w;
    nose.Store(w);
    EXPECT_FALSE(nose.IsModified());
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0,                 // version 1
        0, 0, 0, 0,                 // not set, so no point list follows
        0x7f, 0x7f, 0xff, 0xff,     // colour
        0xff, 0xff, 0xff, 0xff,     // no selected point
        0xff, 0, 0, 0xff,           // selection colour
        0xd3, 0xff, 0xff, 0xff,     // minimum angle -45
        45, 0, 0, 0,                // maximum angle
        0, 0, 0, 0, 0, 0, 0, 0,     // front and side angle
        2, 0, 0, 0,                 // handle size
        6, 0, 0, 0,                 // tolerance
        2, 0, 0, 0,                 // outline schema
    };
    EXPECT_EQ(w.Bytes(), expected);
}

TEST(HintRecord, OutlineSchemasOnLoad)
{
    for (uint32_t schema : { 2u, 1u }) {
        SCOPED_TRACE(schema);
        CArchiveReader r(OutlineRecord(schema), Classes());
        CEarHint ear;
        ear.Clear();
        ear.Load(r);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_FALSE(ear.IsModified());
        EXPECT_EQ(ear.GetSelectedPoint(), 1);
        if (schema == 2) {
            ASSERT_TRUE(ear.IsSet());
            EXPECT_EQ((*ear.GetPointList())[1].sideY, 8);
            EXPECT_EQ(ear.GetSideAngle(), -20);
            CArchiveWriter again;
            ear.Store(again);
            EXPECT_EQ(again.Bytes(), OutlineRecord(2));
        } else {
            // The first schema's outline is read past and dropped.
            EXPECT_FALSE(ear.IsSet());
            EXPECT_EQ(ear.GetPointList(), nullptr);
            EXPECT_EQ(ear.GetFrontAngle(), 0);
            EXPECT_EQ(ear.GetSideAngle(), 0);
        }
    }
}

TEST(HintRecord, UnknownHintVersionIsRefused)
{
    std::vector<uint8_t> bytes = OutlineRecord(2);
    bytes[0] = 3;
    CArchiveReader r(bytes, Classes());
    CNoseHint nose;
    EXPECT_THROW(nose.Load(r), CArchiveException);
}

TEST(HintRecord, HairSpansRoundTrip)
{
    CHairHint hair;
    EXPECT_EQ(hair.GetLeftSpan(0), CHairHint::Span(-1, -1));
    hair.SetSpans({ { 5, 1 }, { -1, -1 } }, { { 0, 1 }, { 3, 9 } }, 64, 30, 0xff00ff00);
    CArchiveWriter w;
    hair.Store(w);
    EXPECT_EQ(w.Bytes().size(), 24u + 2 * 2 * 8);
    CHairHint copy;
    CArchiveReader r(w.Bytes());
    copy.Load(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(copy.GetRows(), 2);
    EXPECT_EQ(copy.GetSplitColumn(), 30);
    EXPECT_EQ(copy.GetRightSpan(1), CHairHint::Span(3, 9));
    EXPECT_EQ(copy.GetLeftSpan(2), CHairHint::Span(-1, -1)) << "beyond the stored rows";
}

TEST(HintRecord, HairRecordOfAnotherVersionOrImpossibleCount)
{
    CHairHint hair;
    hair.SetSpans({ { 5, 1 } }, { { 0, 1 } }, 64, 30, 0xff00ff00);
    {
        const std::vector<uint8_t> other = { 2, 0, 0, 0, 0xAA, 0xBB };
        CArchiveReader r(other);
        hair.Load(r);
        EXPECT_EQ(r.Position(), 4u) << "nothing read past the version";
        EXPECT_FALSE(hair.IsSet()) << "the old spans are gone";
    }
    {
        // Version 1, colour, 0x7fffffff rows, width, split, brush, no spans.
        const std::vector<uint8_t> huge = { 1, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f,
                                            4, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0 };
        CArchiveReader r(huge);
        EXPECT_THROW(hair.Load(r), CArchiveException);
        EXPECT_FALSE(hair.IsSet());
    }
}
