// SPDX-License-Identifier: GPL-3.0-or-later
// Touching up a cut-out: the render of the head scan (Lee Perry-Smith,
// CC BY 3.0; tests/data/SOURCES.md) laid over a beige and a skin-coloured
// wall, with the cut-out spoilt as the automatic cut spoils it (a patch of
// wall left beside the neck, an ear lost), then mended with one stroke or
// wand click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FaceTestUtil.h"
#include "face/CBackgroundRemover.h"
#include "face/CCutTouchUp.h"
#include "face/CHeadFrame.h"
#include "image/CBitmapProcessor.h"

using namespace facetest;

namespace {

struct Scene {
    CKXDib photo;
    std::vector<uint8_t> truth;
    int w = 0, h = 0;
    size_t At(int x, int y) const { return size_t(y) * size_t(w) + size_t(x); }
};

// The render over a wall of the colour given, with a little noise and a
// slope of light.
Scene Composite(int r, int g, int b)
{
    Scene s;
    const CKXDib render = LoadPng("head/lps_front.png");
    s.w = render.GetWidth(), s.h = render.GetHeight();
    s.photo = CKXDib(s.w, s.h, 32);
    s.truth.assign(size_t(s.w) * size_t(s.h), 0);
    uint32_t noise = 12345;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const uint32_t p = facetest::At(render, x, y);
            noise = noise * 1103515245 + 12345;
            const int n = int((noise >> 16) % 7) - 3, light = (x - s.w / 2) / 40;
            if (CBitmapProcessor::IsMask(p))
                Put(s.photo, x, y, Quad(std::clamp(r + n + light, 0, 255), std::clamp(g + n + light, 0, 255),
                                        std::clamp(b + n + light, 0, 255)));
            else {
                Put(s.photo, x, y, p | 0xff000000);
                s.truth[s.At(x, y)] = 1;
            }
        }
    return s;
}

// A disc of wall right of the neck, touching it: what the cut left.
std::vector<uint8_t> Patch(const Scene& s, int radius)
{
    const CHeadFrame::Head head = CHeadFrame::Find(s.truth, s.w, s.h);
    int edge = head.centre;
    while (edge + 1 < s.w && s.truth[s.At(edge + 1, head.neck)])
        ++edge;
    std::vector<uint8_t> patch(s.truth.size(), 0);
    const int cx = edge + radius - 2, cy = head.neck;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && !s.truth[s.At(x, y)])
                patch[s.At(x, y)] = 1;
    return patch;
}

// The right ear: the head's pixels beyond the face's side in the ears' rows.
std::vector<uint8_t> Ear(const Scene& s)
{
    const CHeadFrame::Head head = CHeadFrame::Find(s.truth, s.w, s.h);
    std::vector<uint8_t> ear(s.truth.size(), 0);
    const int top = head.crown + head.Height() * 40 / 100, bottom = head.crown + head.Height() * 62 / 100;
    int widest = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = s.w - 1; x > 0; --x)
            if (s.truth[s.At(x, y)]) {
                widest = std::max(widest, x);
                break;
            }
    for (int y = top; y < bottom; ++y)
        for (int x = widest - 16; x <= widest; ++x)
            if (s.truth[s.At(x, y)])
                ear[s.At(x, y)] = 1;
    return ear;
}

void Stroke(std::vector<uint8_t>& marks, const Scene& s, const std::vector<uint8_t>& on, uint8_t mark, int length)
{
    // A short stroke across the middle of the region's pixels.
    long sx = 0, sy = 0, count = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (on[s.At(x, y)])
                sx += x, sy += y, ++count;
    ASSERT_GT(count, 0);
    const int cx = int(sx / count), cy = int(sy / count);
    for (int y = cy - length / 2; y <= cy + length / 2; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            if (on[s.At(x, y)])
                marks[s.At(x, y)] = mark;
}

double IoU(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i)
        both += a[i] && b[i], either += a[i] || b[i];
    return either ? double(both) / double(either) : 0;
}

struct Wall {
    const char* name;
    int r, g, b;
};
const Wall kWalls[] = { { "beige", 226, 206, 172 }, { "skin", 222, 172, 140 } };

} // namespace

TEST(CutTouchUp, OneRemoveStrokeClearsALeftoverPatchWithoutTouchingTheHead)
{
    for (const Wall& wall : kWalls) {
        SCOPED_TRACE(wall.name);
        const Scene s = Composite(wall.r, wall.g, wall.b);
        ASSERT_FALSE(s.photo.IsEmpty());
        const std::vector<uint8_t> patch = Patch(s, 20);
        std::vector<uint8_t> now(s.truth);
        for (size_t i = 0; i < now.size(); ++i)
            now[i] |= patch[i];
        std::vector<uint8_t> marks(now.size(), 0), head;
        Stroke(marks, s, patch, CCutTouchUp::Remove, 12);
        ASSERT_TRUE(CBackgroundRemover().CutWithMarks(s.photo, now, marks, head));
        size_t lost = 0, left = 0;
        for (size_t i = 0; i < head.size(); ++i)
            lost += s.truth[i] && !head[i], left += patch[i] && head[i];
        EXPECT_EQ(lost, 0u);
        EXPECT_LE(left, 0u);
    }
}

TEST(CutTouchUp, OneKeepStrokeBringsBackALostEar)
{
    for (const Wall& wall : kWalls) {
        SCOPED_TRACE(wall.name);
        const Scene s = Composite(wall.r, wall.g, wall.b);
        const std::vector<uint8_t> ear = Ear(s);
        std::vector<uint8_t> now(s.truth);
        for (size_t i = 0; i < now.size(); ++i)
            now[i] &= !ear[i];
        std::vector<uint8_t> marks(now.size(), 0), head;
        Stroke(marks, s, ear, CCutTouchUp::Keep, 10);
        ASSERT_TRUE(CBackgroundRemover().CutWithMarks(s.photo, now, marks, head));
        EXPECT_GT(IoU(head, s.truth), IoU(now, s.truth));
        size_t back = 0, all = 0, wallGained = 0;
        for (size_t i = 0; i < head.size(); ++i) {
            back += ear[i] && head[i], all += ear[i];
            wallGained += head[i] && !s.truth[i];
        }
        EXPECT_GE(back, all * 9 / 10);
        // The stroke's region is the ear's: no wall is gained anywhere.
        EXPECT_EQ(wallGained, 0u);
    }
}

TEST(CutTouchUp, WandClicksOnLeftoverPatchesNeverRemoveTheHead)
{
    // The cut judged the patch head (it is left over); clicks on it, on the
    // wall beside it and on the face, at several tolerances.
    for (const Wall& wall : kWalls) {
        SCOPED_TRACE(wall.name);
        const Scene s = Composite(wall.r, wall.g, wall.b);
        const std::vector<uint8_t> patch = Patch(s, 20);
        std::vector<uint8_t> cut(s.truth);
        for (size_t i = 0; i < cut.size(); ++i)
            cut[i] |= patch[i];
        CKXDib photo;
        ASSERT_TRUE(photo.CopyFrom(s.photo));
        // The wall the cut did take is in the mask colour.
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                if (!cut[s.At(x, y)])
                    Put(photo, x, y, CBitmapProcessor::kMaskQuad);
        // The patch's rightmost pixel in its middle row, and its middle.
        long sx = 0, sy = 0, count = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                if (patch[s.At(x, y)])
                    sx += x, sy += y, ++count;
        ASSERT_GT(count, 0);
        const int cx = int(sx / count), cy = int(sy / count);
        int px = cx;
        while (patch[s.At(px + 1, cy)])
            ++px;
        const CHeadFrame::Head head = CHeadFrame::Find(s.truth, s.w, s.h);
        const struct {
            const char* where;
            int x, y;
            bool removes;
        } clicks[] = { { "the patch's edge", px, cy, true },
                       { "the patch's middle", cx, cy, true },
                       { "the face", head.centre, (head.crown + head.neck) / 2, false },
                       { "the neck", head.centre, head.neck, false },
                       { "the wall", 5, 5, false } };
        for (const auto& click : clicks)
            for (const int tolerance : { 8, 24, 60, 120 }) {
                SCOPED_TRACE(testing::Message() << click.where << " at tolerance " << tolerance);
                const std::vector<uint8_t> region = CCutTouchUp::WandRegion(photo, cut, click.x, click.y, tolerance);
                size_t headTaken = 0, taken = 0;
                for (size_t i = 0; i < region.size(); ++i)
                    headTaken += region[i] && s.truth[i], taken += region[i];
                EXPECT_EQ(headTaken, 0u);
                if (click.removes && tolerance >= 24)
                    EXPECT_GT(taken, 0u);
            }
    }
}

TEST(CutTouchUp, TakeCutKeepsTheHeadAwayFromTheStrokes)
{
    // A cut that wrongly drops a far piece of head and a marked patch: only
    // the change touching the mark is taken, and marks always win.
    const int w = 12, h = 4;
    const std::vector<uint8_t> now = {
        0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, //
        0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, //
        0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    const std::vector<uint8_t> cut = {
        0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, //
        0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, //
        0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    std::vector<uint8_t> marks(size_t(w * h), 0);
    marks[size_t(1 * w + 9)] = CCutTouchUp::Remove;
    marks[size_t(3 * w + 0)] = CCutTouchUp::Keep;
    const std::vector<uint8_t> head = CCutTouchUp::TakeCut(now, cut, marks, w, h);
    const std::vector<uint8_t> expected = {
        0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, // the patch right of the stroke goes
        0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, // the left columns the cut dropped stay
        0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, // a wholly dropped island goes
        1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // a Keep mark is head
    };
    EXPECT_EQ(head, expected);
}
