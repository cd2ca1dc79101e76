// SPDX-License-Identifier: GPL-3.0-or-later
// Wrong photos: which way the bundled renders look (credit in
// tests/data/SOURCES.md), the verdict on every pairing of them, and a build
// mirroring a profile that faces right, hints and all.

#include <gtest/gtest.h>

#include <string>

#include "FaceTestUtil.h"
#include "face/CHeadBuild.h"
#include "face/CPhotoCheck.h"
#include "image/CBitmapProcessor.h"

namespace {

// Returns a flipped copy so the const source photo is left as loaded; Mirror works in place on
// whatever it is given.
CKXDib Mirrored(const CKXDib& photo)
{
    CKXDib copy;
    copy.CopyFrom(photo);
    CBitmapProcessor().Mirror(copy);
    return copy;
}

} // namespace

TEST(PhotoCheck, TellsWhichWayEachPhotoLooksAndWarnsAboutWrongPairs)
{
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib left = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    ASSERT_FALSE(left.IsEmpty());
    // The right-facing profile is made by flipping the left one, so Classify has to tell the
    // facing from the pixels alone.
    const CKXDib right = Mirrored(left);
    EXPECT_EQ(CPhotoCheck::Classify(front), CPhotoCheck::kFront);
    EXPECT_EQ(CPhotoCheck::Classify(left), CPhotoCheck::kFacingLeft);
    EXPECT_EQ(CPhotoCheck::Classify(right), CPhotoCheck::kFacingRight);
    // A flipped front photo still reads as front, so the front class does not depend on which side
    // the face turns toward.
    EXPECT_EQ(CPhotoCheck::Classify(Mirrored(front)), CPhotoCheck::kFront);

    // Each row names the photo passed as front, the one passed as side, a word the warning must
    // contain, and whether the verdict asks to flip the side photo. Only a right-facing profile in
    // the side slot expects a flip; in the front slot it is reported as swapped, not flipped.
    const struct {
        const char* name;
        const CKXDib& front;
        const CKXDib& side;
        const char* warning; // a word of the warning; null: no warning
        bool mirror;
    } cases[] = {
        { "front and left profile", front, left, nullptr, false },
        { "profile facing right", front, right, "mirrored", true },
        { "two fronts", front, front, "Both photos show the head from the front", false },
        { "two profiles", left, right, "Both photos show the head in profile", false },
        { "two left profiles", left, left, "Both photos show the head in profile", false },
        { "swapped", left, front, "swapped", false },
        { "swapped, profile facing right", right, front, "swapped", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CPhotoCheck::Verdict verdict = CPhotoCheck::Check(c.front, c.side);
        const std::string warning = CPhotoCheck::Warning(verdict);
        EXPECT_EQ(verdict.MirrorSide(), c.mirror);
        if (c.warning) {
            // The match is by substring, so only the quoted word or phrase is fixed and the
            // warning's other wording may vary.
            EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
        } else {
            EXPECT_TRUE(verdict.Fine());
            EXPECT_EQ(warning, "");
        }
    }
}

TEST(PhotoCheck, NoHeadIsNoVerdict)
{
    CKXDib blank(64, 64, 32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            facetest::Put(blank, x, y, facetest::kOpaqueMask);
    // An all-mask image and a default-constructed one both give no class.
    EXPECT_EQ(CPhotoCheck::Classify(blank), CPhotoCheck::kUnknown);
    EXPECT_EQ(CPhotoCheck::Classify(CKXDib()), CPhotoCheck::kUnknown);
    // Two photos with no head yield no complaint: an unknown pair counts as fine.
    EXPECT_TRUE(CPhotoCheck::Check(blank, blank).Fine());
}

TEST(PhotoCheck, BuildMirrorsAProfileFacingRightWithItsHints)
{
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib left = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(left.IsEmpty());
    const CKXDib right = Mirrored(left);
    CNoseHint nose, mirroredNose;
    CEarHint first, second;
    ASSERT_TRUE(facetest::ReadHandHints(nose, first, second));
    // The nose marked on the photo facing right.
    auto points = std::make_unique<CVArray>(*nose.GetPointList());
    for (size_t i = 0; i < points->GetSize(); ++i)
        (*points)[i].z = float(left.GetWidth()) - (*points)[i].z;
    mirroredNose.SetPointList(std::move(points));

    CHeadBuild::Input input;
    input.front = &front;
    input.side = &right;
    input.nose = &mirroredNose;
    // CheckPhotos alone already asks for the side to be flipped, before any cutting.
    EXPECT_TRUE(CHeadBuild::CheckPhotos(input).MirrorSide());
    CHeadBuild::Cut cut;
    ASSERT_TRUE(CHeadBuild::CutToBands(input, cut));
    ASSERT_TRUE(cut.verdict.MirrorSide());
    // The build sees the profile facing left and the nose on it.
    ASSERT_EQ(cut.side.GetWidth(), left.GetWidth());
    for (int y = 0; y < left.GetHeight(); y += 7)
        for (int x = 0; x < left.GetWidth(); x += 5)
            ASSERT_EQ(facetest::At(cut.side, x, y), facetest::At(left, x, y)) << x << ", " << y;
    // Flipping twice restores each nose z, since width minus (width minus z) is z.
    for (size_t i = 0; i < nose.GetPointList()->GetSize(); ++i)
        EXPECT_FLOAT_EQ((*cut.nose.GetPointList())[i].z, (*nose.GetPointList())[i].z);

    // Given the left-facing profile itself, the same input builds with no flip and no warning.
    input.side = &left;
    CHeadBuild::Cut plain;
    ASSERT_TRUE(CHeadBuild::CutToBands(input, plain));
    EXPECT_TRUE(plain.verdict.Fine());
}
