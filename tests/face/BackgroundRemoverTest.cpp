// SPDX-License-Identifier: GPL-3.0-or-later
// Background removal on photos as people take them: renders of the head scan
// (Lee Perry-Smith, CC BY 3.0) laid over pictures from Debian's
// plasma-workspace-wallpapers (GPL-2+) and over plain walls of skin-like
// colours, with a soft edge, their own light, noise and JPEG (see
// tests/data/SOURCES.md). The true mask is the render's non-key pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FaceTestUtil.h"
#include "face/CBackgroundRemover.h"
#include "image/CBitmapProcessor.h"

using namespace facetest;

namespace {

using View = CBackgroundRemover::View;

std::vector<uint8_t> TrueMask(const CKXDib& render)
{
    std::vector<uint8_t> mask(size_t(render.GetWidth()) * size_t(render.GetHeight()));
    for (int y = 0; y < render.GetHeight(); ++y)
        for (int x = 0; x < render.GetWidth(); ++x)
            mask[size_t(y) * size_t(render.GetWidth()) + size_t(x)] = !CBitmapProcessor::IsMask(At(render, x, y));
    return mask;
}

// Head pixels with a background pixel among their four neighbours (or on
// the picture's edge).
std::vector<std::pair<int, int>> Outline(const std::vector<uint8_t>& mask, int w, int h)
{
    std::vector<std::pair<int, int>> outline;
    auto head = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * size_t(w) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (head(x, y) && (!head(x - 1, y) || !head(x + 1, y) || !head(x, y - 1) || !head(x, y + 1)))
                outline.emplace_back(x, y);
    return outline;
}

struct Agreement {
    double iou = 0;
    double outlineMean = 0; // every outline pixel to the other outline, both ways
};

Agreement Compare(const std::vector<uint8_t>& found, const std::vector<uint8_t>& truth, int w, int h)
{
    Agreement a;
    size_t both = 0, either = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        both += found[i] && truth[i];
        either += found[i] || truth[i];
    }
    a.iou = either ? double(both) / double(either) : 0;
    const auto one = Outline(found, w, h), other = Outline(truth, w, h);
    double sum = 0;
    auto nearest = [](const std::pair<int, int>& p, const std::vector<std::pair<int, int>>& to) {
        double best = 1e18;
        for (const auto& q : to)
            best = std::min(best, double(p.first - q.first) * (p.first - q.first) + double(p.second - q.second) * (p.second - q.second));
        return std::sqrt(best);
    };
    for (const auto& p : one)
        sum += nearest(p, other);
    for (const auto& p : other)
        sum += nearest(p, one);
    a.outlineMean = one.empty() || other.empty() ? 1e9 : sum / double(one.size() + other.size());
    return a;
}

struct Picture {
    const char* photo;
    View view;
    // Bounds just above what the remover does today: background pixels it
    // keeps, head pixels it drops, and the outlines' mean distance.
    size_t wallKept;
    size_t headLost;
    double outlineMean;
};

const Picture kPictures[] = {
    // a wall close to skin colour (today 58, 867, 0.60)
    { "photos/lps_front_wall_peach.jpg", View::Front, 110, 1000, 0.70 },
    // the same, darker and cooler light on the head (today 22, 187, 0.19)
    { "photos/lps_side_wall_rose.jpg", View::Side, 70, 300, 0.30 },
    // that wall within a few levels of the crown's and neck's shade (today 118, 1406, 0.95)
    { "photos/lps_front_wall_rose.jpg", View::Front, 170, 1550, 1.05 },
    // sky with clouds and a kite beside the head (today 2, 354, 0.24)
    { "photos/lps_front_kite.jpg", View::Front, 50, 470, 0.35 },
    // a lit path with grass, trees and a bright sky (today 41, 325, 0.33)
    { "photos/lps_side_path.jpg", View::Side, 90, 440, 0.43 },
    // soft blue waves (today 76, 328, 0.27)
    { "photos/lps_front_coldripple.jpg", View::Front, 125, 440, 0.37 },
    // painted leaves in orange and yellow (today 107, 597, 0.96)
    { "photos/lps_side_autumn.jpg", View::Side, 160, 720, 1.06 },
};

} // namespace

TEST(BackgroundRemover, FindsTheHeadOnBusyAndSkinColouredBackgrounds)
{
    const CKXDib front = LoadPng("head/lps_front.png"), side = LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    ASSERT_FALSE(side.IsEmpty());
    const std::vector<uint8_t> frontTruth = TrueMask(front), sideTruth = TrueMask(side);
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.photo);
        const CKXDib photo = LoadPng(p.photo);
        ASSERT_FALSE(photo.IsEmpty());
        std::vector<uint8_t> mask;
        CBackgroundRemover::Found found;
        ASSERT_TRUE(CBackgroundRemover().FindHead(photo, p.view, mask, found));
        const Agreement a = Compare(mask, p.view == View::Front ? frontTruth : sideTruth, photo.GetWidth(), photo.GetHeight());
        EXPECT_GE(a.iou, 0.98);
        EXPECT_LE(a.outlineMean, 1.5);
        // The soft edge ends on the person: hardly a kept pixel of the
        // outline lies in the true background.
        const auto outline = Outline(mask, photo.GetWidth(), photo.GetHeight());
        const std::vector<uint8_t>& truth = p.view == View::Front ? frontTruth : sideTruth;
        const auto outside = std::count_if(outline.begin(), outline.end(), [&](const auto& q) {
            return !truth[size_t(q.second) * size_t(photo.GetWidth()) + size_t(q.first)];
        });
        EXPECT_LE(double(outside), 0.1 * double(outline.size()));
        // Tight per picture: a few dozen pixels more of the wall kept, or
        // of the head dropped, than today fail.
        size_t wallKept = 0, headLost = 0;
        for (size_t i = 0; i < mask.size(); ++i) {
            wallKept += mask[i] && !truth[i];
            headLost += !mask[i] && truth[i];
        }
        EXPECT_LE(wallKept, p.wallKept);
        EXPECT_LE(headLost, p.headLost);
        EXPECT_LE(a.outlineMean, p.outlineMean);
    }
}

TEST(BackgroundRemover, RemoveMasksExactlyTheBackground)
{
    const CKXDib original = LoadPng("photos/lps_side_path.jpg");
    ASSERT_FALSE(original.IsEmpty());
    std::vector<uint8_t> mask;
    CBackgroundRemover::Found found;
    ASSERT_TRUE(CBackgroundRemover().FindHead(original, View::Side, mask, found));
    CKXDib photo;
    photo.CopyFrom(original);
    ASSERT_TRUE(CBackgroundRemover().Remove(photo, View::Side));
    const int w = photo.GetWidth();
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t expected = mask[size_t(y) * size_t(w) + size_t(x)] ? At(original, x, y) : CBitmapProcessor::kMaskQuad;
            ASSERT_EQ(At(photo, x, y), expected) << x << "," << y;
        }
    // The head's box and the frame around it: the frame holds the box, stays
    // inside the photo and keeps the bottom where the head ends.
    EXPECT_LE(found.frame.left, found.head.left);
    EXPECT_LE(found.frame.top, found.head.top);
    EXPECT_GE(found.frame.right, found.head.right);
    EXPECT_EQ(found.frame.bottom, found.head.bottom);
    EXPECT_GE(found.frame.left, 0);
    EXPECT_GE(found.frame.top, 0);
    EXPECT_LE(found.frame.right, w);
    // A masked photo is recognised as such; the photo as taken is not.
    EXPECT_TRUE(CBackgroundRemover::HasMaskedBackground(photo));
    EXPECT_FALSE(CBackgroundRemover::HasMaskedBackground(original));
    EXPECT_TRUE(CBackgroundRemover::HasMaskedBackground(LoadPng("head/lps_front.png")));
}

TEST(BackgroundRemover, FramesTheHeadInALargePhoto)
{
    // The composite three times as large: the head found at full size, its
    // box three times the true one.
    CKXDib photo = LoadPng("photos/lps_front_kite.jpg");
    CKXDib render = LoadPng("head/lps_front.png");
    ASSERT_FALSE(photo.IsEmpty());
    ASSERT_FALSE(render.IsEmpty());
    const std::vector<uint8_t> truth = TrueMask(render);
    int left = render.GetWidth(), right = 0, top = render.GetHeight(), bottom = 0;
    for (int y = 0; y < render.GetHeight(); ++y)
        for (int x = 0; x < render.GetWidth(); ++x)
            if (truth[size_t(y) * size_t(render.GetWidth()) + size_t(x)]) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    ASSERT_TRUE(CBitmapProcessor().Resample(photo, 3 * photo.GetWidth(), 3 * photo.GetHeight()));
    std::vector<uint8_t> mask;
    CBackgroundRemover::Found found;
    ASSERT_TRUE(CBackgroundRemover().FindHead(photo, View::Front, mask, found));
    EXPECT_NEAR(found.head.left, 3 * left, 6);
    EXPECT_NEAR(found.head.right, 3 * right, 6);
    EXPECT_NEAR(found.head.top, 3 * top, 6);
    EXPECT_NEAR(found.head.bottom, 3 * bottom, 6);
    EXPECT_EQ(found.frame, CBackgroundRemover::FrameAround(found.head, photo.GetWidth(), photo.GetHeight()));
}

TEST(BackgroundRemover, FindsAHeadAwayFromTheMiddleOfALargePhoto)
{
    // A composite laid into a picture of wavy blues and greens three times
    // its width, right of the middle and low: the head is found where it is
    // (a portrait's middle holds only waves; the front by its face, the side
    // by its skin) and nothing outside the composite is kept.
    const struct {
        const char* photo;
        const char* render;
        View view;
    } cases[] = { { "photos/lps_front_kite.jpg", "head/lps_front.png", View::Front },
                  { "photos/lps_side_path.jpg", "head/lps_profile_left.png", View::Side } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photo);
        const CKXDib composite = LoadPng(c.photo);
        const CKXDib render = LoadPng(c.render);
        ASSERT_FALSE(composite.IsEmpty());
        ASSERT_FALSE(render.IsEmpty());
        const int cw = composite.GetWidth(), ch = composite.GetHeight();
        const int w = 3 * cw, h = 2 * ch, left = 2 * cw - cw / 4, top = ch - ch / 8;
        CKXDib photo(w, h, 32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double wave = std::sin(x * 0.021 + 3 * std::sin(y * 0.013)), ripple = std::cos(y * 0.05 - x * 0.011);
                Put(photo, x, y, Quad(int(90 + 60 * wave), int(140 + 50 * ripple), int(170 + 40 * wave * ripple)));
            }
        const std::vector<uint8_t> truth = TrueMask(render);
        std::vector<uint8_t> placed(size_t(w) * size_t(h), 0);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                Put(photo, left + x, top + y, At(composite, x, y));
                placed[size_t(top + y) * size_t(w) + size_t(left + x)] = truth[size_t(y) * size_t(cw) + size_t(x)];
            }
        std::vector<uint8_t> mask;
        CBackgroundRemover::Found found;
        ASSERT_TRUE(CBackgroundRemover().FindHead(photo, c.view, mask, found));
        const Agreement a = Compare(mask, placed, w, h);
        EXPECT_GE(a.iou, 0.98);
        EXPECT_LE(a.outlineMean, 1.5);
        EXPECT_GE(found.head.left, left);
        EXPECT_GE(found.head.top, top);
        EXPECT_LE(found.head.right, left + cw);
        EXPECT_LE(found.head.bottom, top + ch);
        // The frame proposed holds the head and stays in the photo.
        EXPECT_TRUE(found.frame.left <= found.head.left && found.frame.right >= found.head.right);
        EXPECT_TRUE(found.frame.top <= found.head.top && found.frame.right <= w && found.frame.bottom <= h);
    }
}

TEST(BackgroundRemover, RefusesPicturesWithoutAHead)
{
    // A plain noisy wall, and pictures it cannot work on.
    CKXDib wall(400, 300, 32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            Put(wall, x, y, Quad(200 + (x * 7 + y * 13) % 5, 170 + (x * 11 + y * 3) % 5, 150, 255));
    CKXDib tiny(8, 8, 32), empty;
    CKXDib deep(64, 64, 24);
    for (CKXDib* picture : { &wall, &tiny, &empty, &deep }) {
        std::vector<uint8_t> mask;
        CBackgroundRemover::Found found;
        EXPECT_FALSE(CBackgroundRemover().FindHead(*picture, View::Front, mask, found));
        CKXDib copy;
        copy.CopyFrom(*picture);
        EXPECT_FALSE(CBackgroundRemover().Remove(copy, View::Side));
        if (!picture->IsEmpty()) {
            EXPECT_EQ(std::memcmp(copy.GetBits(), picture->GetBits(), size_t(picture->GetImageSize())), 0);
        }
    }
}
