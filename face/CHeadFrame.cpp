// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CHeadFrame.h"

#include <algorithm>
#include <cmath>

#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"

// The head's rows from the width of the person on each row (first to last
// pixel): the crown is the first row a fiftieth of the widest row wide (no
// speck above it); below the head the width falls under kNarrower of the
// widest so far (the jaw and the neck, in a front view as in a profile),
// and the neck is the narrowest row from there until the width grows past
// kShoulders of that narrowest (the shoulders), or the photo ends, in the
// middle of the rows about as narrow as the narrowest.
static constexpr double kNarrower = 0.85, kShoulders = 1.25;
// The neck's rows: no wider than this share over the narrowest.
static constexpr double kNeckSpread = 1.05;
// A head fewer rows high than this is not taken for one, nor one whose
// rows down to the narrowing are fewer than kTaller of its width (a tuft
// of background on the crown, narrowing to the head below it).
static constexpr double kTaller = 0.7;
// A head is at least this share of the person's widest row wide (a whole
// frame's shoulders are about two and a half heads wide).
static constexpr double kHeadShare = 0.3;
static constexpr int kFewestRows = 12;

static CHeadFrame::Head FindFromRows(const std::vector<int>& first, const std::vector<int>& last, bool profile)
{
    CHeadFrame::Head head;
    const int rows = int(first.size());
    std::vector<int> width(size_t(rows), 0);
    int widest = 0;
    for (int y = 0; y < rows; ++y) {
        width[size_t(y)] = first[size_t(y)] < 0 ? 0 : last[size_t(y)] + 1 - first[size_t(y)];
        widest = std::max(widest, width[size_t(y)]);
    }
    if (widest == 0)
        return head;
    const int least = std::max(3, widest / 50);
    int crown = 0;
    while (crown < rows && width[size_t(crown)] < least)
        ++crown;
    int bottom = rows - 1;
    while (bottom > crown && width[size_t(bottom)] == 0)
        --bottom;
    // Down to where the width falls below the head's widest so far; what
    // narrows before it is a head's share of the person wide is a tuft of
    // background on the crown, and the head is looked for below it.
    int most = 0, y = crown, start = crown;
    for (; y <= bottom; ++y) {
        most = std::max(most, width[size_t(y)]);
        if (y - start >= std::max(double(kFewestRows), kTaller * most) && width[size_t(y)] < kNarrower * most) {
            // In a profile the shoulders are about as deep as the head:
            // what widens past the head's width right below it is the head
            // under a tuft.
            bool tuft = most < kHeadShare * widest;
            for (int k = y; profile && !tuft && k <= std::min(bottom, y + most); ++k)
                tuft = width[size_t(k)] > kShoulders * most;
            if (!tuft)
                break;
            start = y;
            most = 0;
        }
    }
    if (y > bottom)
        return head;
    // The neck is a column of about one width: its middle row is where it
    // lies, steadier than its narrowest, which a collar or a shadow moves.
    const int drop = y;
    int narrowest = y;
    for (; y <= bottom; ++y) {
        if (width[size_t(y)] > 0 && width[size_t(y)] < width[size_t(narrowest)])
            narrowest = y;
        if (width[size_t(y)] > kShoulders * width[size_t(narrowest)])
            break;
    }
    int upper = -1, lower = -1;
    for (int k = drop; k < y && k <= bottom; ++k)
        if (width[size_t(k)] > 0 && width[size_t(k)] <= kNeckSpread * width[size_t(narrowest)]) {
            upper = upper < 0 ? k : upper;
            lower = k;
        }
    const int neck = (upper + lower) / 2;
    if (neck - crown < kFewestRows)
        return head;
    head.crown = crown;
    head.neck = neck;
    head.bottom = bottom;
    head.centre = (first[size_t(neck)] + last[size_t(neck)]) / 2;
    return head;
}

CHeadFrame::Head CHeadFrame::Find(const std::vector<uint8_t>& mask, int width, int height, bool profile)
{
    if (width <= 0 || height <= 0 || mask.size() < size_t(width) * size_t(height))
        return {};
    std::vector<int> first(size_t(height), -1), last(size_t(height), -1);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = mask.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            if (row[x]) {
                if (first[size_t(y)] < 0)
                    first[size_t(y)] = x;
                last[size_t(y)] = x;
            }
    }
    return FindFromRows(first, last, profile);
}

CHeadFrame::Head CHeadFrame::Find(const CKXDib& masked, bool profile)
{
    if (!CBitmapProcessor::Is32(masked))
        return {};
    const int width = masked.GetWidth(), height = masked.GetHeight();
    std::vector<int> first(size_t(height), -1), last(size_t(height), -1);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = CBitmapProcessor::Row32(masked, y);
        for (int x = 0; x < width; ++x)
            if (!CBitmapProcessor::IsMask(row[x])) {
                if (first[size_t(y)] < 0)
                    first[size_t(y)] = x;
                last[size_t(y)] = x;
            }
    }
    return FindFromRows(first, last, profile);
}

// The crop kAbove above the crown to kBelow below it (or as far as given),
// as wide as high about the head's middle, clipped to the photo.
static CRect FrameRows(const CHeadFrame::Head& head, double h, int width, int height, double above, double below)
{
    if (!head.Found() || width <= 0 || height <= 0)
        return {};
    const int top = std::clamp(int(std::lround(head.crown - above * h)), 0, height - 1);
    const int bottom = std::clamp(int(std::lround(head.crown + below * h)), top + 1, height);
    const int half = (bottom - top) / 2;
    return CRect { std::max(0, head.centre - half), top, std::min(width, head.centre + half), bottom };
}

CRect CHeadFrame::Frame(const Head& head, int width, int height)
{
    return FrameRows(head, head.Height(), width, height, kAbove, kBelow);
}

bool CHeadFrame::IsFramed(const CKXDib& masked, bool profile)
{
    const Head head = Find(masked, profile);
    return head.Found()
        && Frame(head, masked.GetWidth(), masked.GetHeight()).Height() >= kFramedShare * masked.GetHeight();
}

bool CHeadFrame::FramePair(CKXDib& front, CKXDib& side, int maxHeight, Pair* done)
{
    const Head f = Find(front), s = Find(side, true);
    if (!f.Found() || !s.Found())
        return false;
    // Both crops in the same proportions of their heads: as far above the
    // crown and below it as both photos reach (a tight crop's crown at the
    // top edge takes the other photo's margin with it).
    const double hf = f.Height(), hs = s.Height() / kProfileNeck;
    const double above = std::min({ kAbove, f.crown / hf, s.crown / hs });
    const double below = std::min({ kBelow, (front.GetHeight() - f.crown) / hf, (side.GetHeight() - s.crown) / hs });
    const CRect fr = FrameRows(f, hf, front.GetWidth(), front.GetHeight(), above, below);
    const CRect sr = FrameRows(s, hs, side.GetWidth(), side.GetHeight(), above, below);
    if (fr.IsEmpty() || sr.IsEmpty())
        return false;
    const double frontScale = std::min(1.0, double(maxHeight) / fr.Height());
    // The side's head as high as the front's.
    const double sideScale = frontScale * hf / hs;
    auto size = [](int n, double scale) { return std::max(1, int(std::lround(n * scale))); };
    const int rows = size(fr.Height(), frontScale);
    if (!CutAndScale(front, fr, size(fr.Width(), frontScale), rows))
        return false;
    if (!CutAndScale(side, sr, size(sr.Width(), sideScale), rows))
        return false;
    if (done)
        *done = Pair { fr, sr, frontScale, double(rows) / sr.Height() };
    return true;
}

bool CHeadFrame::CutAndScale(CKXDib& photo, const CRect& rect, int width, int height)
{
    if (!CBitmapProcessor::Is32(photo) || rect.IsEmpty() || width <= 0 || height <= 0)
        return false;
    CKXDib cut;
    if (!cut.CopyFrom(photo) || !cut.Crop(rect))
        return false;
    if (cut.GetWidth() == width && cut.GetHeight() == height)
        return photo.CopyFrom(cut) != 0;
    CKXDib mask;
    if (!mask.CopyFrom(cut) || !mask.Resize(width, height))
        return false;
    // The head's colours carried a few pixels over its edge, as far as the
    // smoothing reaches at this scale.
    const int w = cut.GetWidth(), h = cut.GetHeight();
    const int reach = std::clamp(int(std::ceil(double(w) / width)) + 1, 2, 8);
    for (int pass = 0; pass < reach; ++pass) {
        CKXDib before;
        before.CopyFrom(cut);
        for (int y = 0; y < h; ++y) {
            uint32_t* row = CBitmapProcessor::Row32(cut, y);
            for (int x = 0; x < w; ++x) {
                if (!CBitmapProcessor::IsMask(row[x]))
                    continue;
                for (const auto& [dx, dy] : { std::pair { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } }) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const uint32_t q = CBitmapProcessor::Row32(before, ny)[nx];
                    if (!CBitmapProcessor::IsMask(q)) {
                        row[x] = q;
                        break;
                    }
                }
            }
        }
    }
    if (!CBitmapProcessor().Resample(cut, width, height))
        return false;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = CBitmapProcessor::Row32(cut, y);
        const uint32_t* m = CBitmapProcessor::Row32(mask, y);
        for (int x = 0; x < width; ++x)
            if (CBitmapProcessor::IsMask(m[x]))
                row[x] = CBitmapProcessor::kMaskQuad;
            else if (CBitmapProcessor::IsMask(row[x]))
                row[x] ^= 1; // a head pixel never reads as the mask colour
    }
    cut.SetModified(1);
    return photo.CopyFrom(cut) != 0;
}
