// SPDX-License-Identifier: GPL-3.0-or-later
// Head and shoulders framed alike in every photo (CHeadFrame), background
// left on a profile's crown taken off (CCrownTrim), and which way a
// profile taken as a phone takes it looks (CPhotoCheck; the photo's credit
// in tests/data/SOURCES.md).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FaceTestUtil.h"
#include "face/CCrownTrim.h"
#include "face/CHeadFrame.h"
#include "face/CPhotoCheck.h"
#include "image/CBitmapProcessor.h"

namespace {

// A person drawn in a mask: an elliptic head (crown at top, width x
// height) over a neck neckHeight rows long, then shoulders as wide as
// shoulders down to the mask's bottom; scale multiplies every size.
struct Person {
    int width = 400, height = 600;
    double crown = 100, centre = 200, head = 100, headHeight = 130, neck = 60, neckHeight = 70, shoulders = 260;
    double scale = 1;
    // A block of background kept on the crown: its width and height (0: none).
    double tuftWidth = 0, tuftHeight = 0;

    std::vector<uint8_t> Mask() const
    {
        std::vector<uint8_t> m(size_t(width) * size_t(height), 0);
        const double a = head * scale / 2, b = headHeight * scale / 2, cy = crown + b;
        const double neckTop = crown + 0.8 * headHeight * scale, neckEnd = crown + (headHeight + neckHeight) * scale;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double dx = (x + 0.5 - centre) / a, dy = (y + 0.5 - cy) / b;
                bool on = dx * dx + dy * dy <= 1;
                on |= y >= neckTop && y < neckEnd && std::fabs(x + 0.5 - centre) <= neck * scale / 2;
                on |= y >= neckEnd && std::fabs(x + 0.5 - centre) <= shoulders * scale / 2;
                on |= y < crown + 2 && y >= crown - tuftHeight && std::fabs(x + 0.5 - centre) <= tuftWidth / 2;
                m[size_t(y) * size_t(width) + size_t(x)] = on;
            }
        return m;
    }
    CKXDib Photo() const
    {
        CKXDib photo;
        photo.Create(width, height, 32);
        const std::vector<uint8_t> m = Mask();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                CBitmapProcessor::Row32(photo, y)[x] =
                    m[size_t(y) * size_t(width) + size_t(x)] ? facetest::Quad(200, 160, 130) : CBitmapProcessor::kMaskQuad;
        return photo;
    }
    // The middle of the neck's rows.
    double NeckMiddle() const { return crown + (0.9 * headHeight + neckHeight / 2) * scale; }
};

} // namespace

TEST(HeadFrame, FindsCrownAndNeckAndFramesHeadAndShouldersInWholeFramesAndTightCrops)
{
    const struct {
        const char* name;
        Person person;
    } cases[] = {
        { "whole frame", Person {} },
        { "small head low in a large frame", [] { Person p; p.width = 900, p.height = 1200, p.crown = 500, p.centre = 300, p.scale = 0.8; return p; }() },
        { "tight crop, the crown at the top", [] { Person p; p.crown = 3, p.height = 330; return p; }() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Person& p = c.person;
        const CHeadFrame::Head head = CHeadFrame::Find(p.Mask(), p.width, p.height);
        ASSERT_TRUE(head.Found());
        EXPECT_NEAR(head.crown, p.crown, 1);
        EXPECT_NEAR(head.neck, p.NeckMiddle(), 0.1 * p.neckHeight * p.scale);
        EXPECT_NEAR(head.centre, p.centre, 2);
        EXPECT_EQ(CHeadFrame::Find(p.Photo()).neck, head.neck);
        const CRect frame = CHeadFrame::Frame(head, p.width, p.height);
        EXPECT_EQ(frame.top, std::max(0, int(std::lround(head.crown - CHeadFrame::kAbove * head.Height()))));
        EXPECT_EQ(frame.bottom, std::min(p.height, int(std::lround(head.crown + CHeadFrame::kBelow * head.Height()))));
        EXPECT_LE(std::abs((frame.left + frame.right) / 2 - head.centre), 1);
    }
    EXPECT_FALSE(CHeadFrame::Find(std::vector<uint8_t>(400 * 300, 0), 400, 300).Found());
    EXPECT_TRUE(CHeadFrame::Frame(CHeadFrame::Head {}, 400, 300).IsEmpty());
}

TEST(HeadFrame, BringsTheSideToTheFrontsScaleAndHeight)
{
    // The side from nearer and higher: its head 30 % larger and lower in
    // the picture; its neck's middle lies kProfileNeck times as far below
    // its crown as the front's, as a profile's does.
    Person front;
    Person side;
    side.width = 700, side.height = 1000, side.crown = 260, side.centre = 330, side.scale = 1.3;
    side.head = 120, side.shoulders = 140;
    side.neckHeight = (CHeadFrame::kProfileNeck * (front.NeckMiddle() - front.crown) - 0.9 * side.headHeight) * 2;
    CKXDib f = front.Photo(), s = side.Photo();
    CHeadFrame::Pair pair;
    ASSERT_TRUE(CHeadFrame::FramePair(f, s, 300, &pair));
    EXPECT_EQ(f.GetHeight(), s.GetHeight());
    EXPECT_LE(f.GetHeight(), 300);
    EXPECT_NEAR(pair.sideScale / pair.frontScale, 1 / 1.3, 0.02);
    const CHeadFrame::Head hf = CHeadFrame::Find(f), hs = CHeadFrame::Find(s, true);
    ASSERT_TRUE(hf.Found() && hs.Found());
    EXPECT_NEAR(hs.crown, hf.crown, 2);
    EXPECT_NEAR(hs.Height(), CHeadFrame::kProfileNeck * hf.Height(), 0.04 * hf.Height());
    // The mask colour stays exact and never bleeds into the head.
    for (const CKXDib* photo : { &f, &s })
        for (int y = 0; y < photo->GetHeight(); ++y)
            for (int x = 0; x < photo->GetWidth(); ++x) {
                const uint32_t q = CBitmapProcessor::Row32(*photo, y)[x];
                if (!CBitmapProcessor::IsMask(q))
                    EXPECT_LT(std::abs(int((q >> 16) & 0xff) - int(q & 0xff)), 120) << x << "," << y;
            }
    // No head in one photo: both left as they were.
    CKXDib empty;
    empty.Create(200, 200, 32);
    empty.FillValue(CBitmapProcessor::kMaskQuad);
    CKXDib f2 = front.Photo();
    EXPECT_FALSE(CHeadFrame::FramePair(f2, empty, 300));
    EXPECT_EQ(f2.GetHeight(), front.height);
}

TEST(CrownTrim, TakesBackgroundOffAProfilesCrownAndLeavesAPlainHead)
{
    Person head;
    head.head = 150, head.headHeight = 140, head.shoulders = 170;
    // A plain round head keeps its crown within 2 % of its height.
    std::vector<uint8_t> plain = head.Mask();
    EXPECT_LE(CCrownTrim::Trim(plain, head.width, head.height), head.crown + 0.02 * head.headHeight);
    for (const auto& [w, h] : { std::pair { 60.0, 40.0 }, { 120.0, 60.0 } }) {
        SCOPED_TRACE(w);
        Person tufted = head;
        tufted.tuftWidth = w, tufted.tuftHeight = h;
        std::vector<uint8_t> mask = tufted.Mask();
        EXPECT_GT(CCrownTrim::Trim(mask, head.width, head.height), 0);
        const CHeadFrame::Head found = CHeadFrame::Find(mask, head.width, head.height, true);
        ASSERT_TRUE(found.Found());
        EXPECT_NEAR(found.crown, head.crown, 0.06 * head.headHeight);
    }
}

TEST(PhotoCheck, TellsAPhoneProfileAt77DegreesFromItsFaceAndNeverMirrorsIt)
{
    const CKXDib left = facetest::LoadPng("head/phone_profile_77.png");
    ASSERT_FALSE(left.IsEmpty());
    EXPECT_GT(CPhotoCheck::Measure(left).face, CPhotoCheck::kFaceBends);
    EXPECT_EQ(CPhotoCheck::Classify(left), CPhotoCheck::kFacingLeft);
    CKXDib right;
    right.CopyFrom(left);
    CBitmapProcessor().Mirror(right);
    EXPECT_EQ(CPhotoCheck::Classify(right), CPhotoCheck::kFacingRight);
    // The neck and the bust drawn forward under the face (a head tilted
    // back, a collar standing up at the front): the neck no longer lies
    // behind the skull, but the face still looks left.
    CKXDib forward;
    forward.CopyFrom(left);
    const CHeadFrame::Head head = CHeadFrame::Find(left, true);
    ASSERT_TRUE(head.Found());
    const int shift = left.GetWidth() / 4;
    for (int y = head.crown + 3 * head.Height() / 4; y < left.GetHeight(); ++y) {
        uint32_t* row = CBitmapProcessor::Row32(forward, y);
        const uint32_t* from = CBitmapProcessor::Row32(left, y);
        for (int x = 0; x < left.GetWidth(); ++x)
            row[x] = x + shift < left.GetWidth() ? from[x + shift] : CBitmapProcessor::kMaskQuad;
    }
    EXPECT_LT(CPhotoCheck::Measure(forward).drift, 0);
    EXPECT_EQ(CPhotoCheck::Classify(forward), CPhotoCheck::kFacingLeft);
}
