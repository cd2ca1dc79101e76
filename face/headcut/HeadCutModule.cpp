// SPDX-License-Identifier: GPL-3.0-or-later
// The head found in a photo by OpenCV's graph cut (see CBackgroundRemover),
// built as the module libvtplus-headcut.so.

#include "face/headcut/HeadCutModule.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "face/CBackgroundRemover.h"

namespace {

// Where a head stands in a portrait, as fractions of the picture: the
// centre of the sure head, and the region offered as head around it.
constexpr double kSeedX = 0.5, kSeedY = 0.35;
constexpr double kSeedRadiusX = 0.08, kSeedRadiusY = 0.12;
// The region offered as head at first: wide enough for a head, narrow
// enough that the head's colour model starts from little else. (Of the
// bench's 70 photos, radii of 0.25 x 0.42 left 26 short of the goals,
// 0.17 x 0.30 left 9, 0.15 x 0.28 left 6.)
constexpr double kHeadRadiusX = 0.15, kHeadRadiusY = 0.28;
// The share of the picture the sure seed covers.
constexpr double kSeedShare = 3.14159265 * kSeedRadiusX * kSeedRadiusY;
constexpr int kCutIterations = 5;
// A front cut whose widest row is narrower than this many times its width
// at the seed kept no shoulders.
constexpr double kShoulderWidth = 1.4;
// Full-size edge decision: a pixel stays head when its colour lies closer
// to the head's than this share of its distance to the background's (a
// pixel must be about 62 % head), and only where the two colours differ by
// at least kDistinct (0..255 per channel).
constexpr double kHeadShare = 0.6;
constexpr double kDistinct = 24.0;
constexpr int kLocalWindow = 9;
constexpr int kBand = 2;
// A picture whose colours spread less than this (standard deviation of a
// channel, 0..255) is one plain colour.
constexpr double kFlatSpread = 6.0;
// Where the colours do not tell, a pixel stays head when the cut's edge,
// spread between work pixels, covers at least half of it (of 255); the
// outermost of those go afterwards, so the edge ends on the person.
constexpr int kSoftKeep = 128;

// The photo at work size as a top-down BGR picture.
cv::Mat WorkCopy(const VtHeadCutPhoto& photo, int sw, int sh)
{
    const int w = photo.width, h = photo.height;
    // Memory rows run bottom-up: resize as stored, then stand it upright.
    const cv::Mat stored(h, w, CV_8UC4, const_cast<uint8_t*>(photo.bits), size_t(photo.stride));
    cv::Mat small;
    cv::resize(stored, small, cv::Size(sw, sh), 0, 0, cv::INTER_AREA);
    cv::flip(small, small, 0);
    cv::Mat bgr;
    cv::cvtColor(small, bgr, cv::COLOR_BGRA2BGR);
    // A little noise of fixed seed: the colour models of a picture with
    // very few distinct colours (a flat drawing) are otherwise singular,
    // and fitting them takes seconds.
    cv::Mat noise(bgr.size(), CV_16SC3);
    cv::RNG(20240601).fill(noise, cv::RNG::NORMAL, 0, 1.0);
    cv::Mat noisy;
    cv::add(bgr, noise, noisy, cv::noArray(), CV_8UC3);
    return noisy;
}

void FillEllipse(cv::Mat& labels, double cx, double cy, double rx, double ry, int label)
{
    cv::ellipse(labels, cv::Point(cvRound(cx * labels.cols), cvRound(cy * labels.rows)),
                cv::Size(std::max(1, cvRound(rx * labels.cols)), std::max(1, cvRound(ry * labels.rows))), 0, 0, 360,
                cv::Scalar(label), cv::FILLED);
}

// The top row and the left and right columns are background for sure (the
// bottom is not: shoulders run out of a portrait there).
void MarkEdges(cv::Mat& labels)
{
    const int b = std::max(2, std::max(labels.cols, labels.rows) / 50);
    labels.rowRange(0, b).setTo(cv::GC_BGD);
    labels.colRange(0, b).setTo(cv::GC_BGD);
    labels.colRange(labels.cols - b, labels.cols).setTo(cv::GC_BGD);
}

// The component of head pixels holding the seed, its holes filled; empty
// when the seed was lost.
cv::Mat SeedComponent(const cv::Mat& head)
{
    cv::Mat components;
    cv::connectedComponents(head, components, 4, CV_32S);
    const int seed = components.at<int>(cvRound(kSeedY * head.rows), cvRound(kSeedX * head.cols));
    if (seed == 0)
        return {};
    cv::Mat kept = components == seed;
    // Background not reaching the picture's edge is a hole in the head.
    cv::Mat outside;
    const int count = cv::connectedComponents(kept == 0, outside, 4, CV_32S);
    std::vector<uint8_t> edge(size_t(count), 0);
    for (int x = 0; x < outside.cols; ++x)
        edge[size_t(outside.at<int>(0, x))] = edge[size_t(outside.at<int>(outside.rows - 1, x))] = 1;
    for (int y = 0; y < outside.rows; ++y)
        edge[size_t(outside.at<int>(y, 0))] = edge[size_t(outside.at<int>(y, outside.cols - 1))] = 1;
    for (int y = 0; y < kept.rows; ++y) {
        uint8_t* row = kept.ptr<uint8_t>(y);
        const int* label = outside.ptr<int>(y);
        for (int x = 0; x < kept.cols; ++x)
            if (!row[x] && !edge[size_t(label[x])])
                row[x] = 255;
    }
    return kept;
}

// Runs the cut from the labels given; the seed's head component (255) or
// an empty picture.
cv::Mat Cut(const cv::Mat& bgr, cv::Mat& labels)
{
    cv::Mat background, foreground;
    cv::grabCut(bgr, labels, cv::Rect(), background, foreground, kCutIterations, cv::GC_INIT_WITH_MASK);
    cv::Mat head = (labels & 1) != 0;
    return SeedComponent(head);
}

// Width of each row's head pixels.
std::vector<int> RowWidths(const cv::Mat& head)
{
    std::vector<int> widths(size_t(head.rows), 0);
    for (int y = 0; y < head.rows; ++y)
        widths[size_t(y)] = cv::countNonZero(head.row(y));
    return widths;
}

// Whether a front cut kept the shoulders: its widest row is clearly wider
// than the head at the seed.
bool HasShoulders(const cv::Mat& head)
{
    const std::vector<int> widths = RowWidths(head);
    const int widest = *std::max_element(widths.begin(), widths.end());
    return widest >= kShoulderWidth * widths[size_t(cvRound(kSeedY * head.rows))];
}

// Whether the cut found a head rather than what it was told: more than the
// sure seed, less than most of the picture, and narrower than the picture
// where the head stands.
bool LooksLikeAHead(const cv::Mat& head)
{
    const double share = cv::countNonZero(head) / double(head.total());
    if (share < kSeedShare * 1.4 || share > 0.85)
        return false;
    // The crown: the rows from the top of the head down a sixth of the
    // picture are narrower than half the picture.
    int top = 0;
    while (top < head.rows && cv::countNonZero(head.row(top)) == 0)
        ++top;
    for (int y = top; y < std::min(head.rows, top + head.rows / 6); ++y)
        if (cv::countNonZero(head.row(y)) > head.cols / 2)
            return false;
    return true;
}

// The second cut of a front photo: the first cut's head is head for sure,
// and the rows from its bottom down are offered as shoulders.
cv::Mat ShoulderCut(const cv::Mat& bgr, const cv::Mat& first)
{
    int last = first.rows - 1;
    while (last > 0 && cv::countNonZero(first.row(last)) == 0)
        --last;
    cv::Mat labels(bgr.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
    FillEllipse(labels, 0.5, 0.38, 0.25, 0.36, cv::GC_PR_FGD);
    const int top = std::max(0, last - labels.rows / 20);
    labels(cv::Rect(labels.cols * 6 / 100, top, labels.cols * 88 / 100, labels.rows - top)).setTo(cv::GC_PR_FGD);
    cv::Mat sure;
    cv::erode(first, sure, cv::Mat::ones(5, 5, CV_8U));
    labels.setTo(cv::GC_FGD, sure);
    MarkEdges(labels);
    return Cut(bgr, labels);
}

// Mean colour of the head and of the background round each work pixel
// (kLocalWindow square), with the share of the window each covers.
struct LocalColours {
    cv::Mat head, background;           // CV_32FC3 sums
    cv::Mat headShare, backgroundShare;  // CV_32F
};

LocalColours Colours(const cv::Mat& bgr, const cv::Mat& head)
{
    LocalColours c;
    cv::Mat colour, isHead, isBackground;
    bgr.convertTo(colour, CV_32FC3);
    head.convertTo(isHead, CV_32F, 1.0 / 255);
    isBackground = 1.0f - isHead;
    const cv::Size window(kLocalWindow, kLocalWindow);
    cv::Mat head3, background3;
    cv::merge(std::vector<cv::Mat> { isHead, isHead, isHead }, head3);
    cv::merge(std::vector<cv::Mat> { isBackground, isBackground, isBackground }, background3);
    cv::boxFilter(colour.mul(head3), c.head, -1, window, cv::Point(-1, -1), false);
    cv::boxFilter(colour.mul(background3), c.background, -1, window, cv::Point(-1, -1), false);
    cv::boxFilter(isHead, c.headShare, -1, window, cv::Point(-1, -1), false);
    cv::boxFilter(isBackground, c.backgroundShare, -1, window, cv::Point(-1, -1), false);
    return c;
}

double Distance2(const cv::Vec3f& a, const uint32_t quad)
{
    const double db = a[0] - double(quad & 0xff), dg = a[1] - double((quad >> 8) & 0xff),
                 dr = a[2] - double((quad >> 16) & 0xff);
    return db * db + dg * dg + dr * dr;
}

} // namespace

extern "C" int vtplus_find_head(const VtHeadCutPhoto* photo, int front, uint8_t* mask, VtHeadCutFound* found)
{
    const int w = photo->width, h = photo->height;
    const double scale = std::min(1.0, double(CBackgroundRemover::kWorkSide) / std::max(w, h));
    const int sw = std::max(16, int(std::lround(w * scale))), sh = std::max(16, int(std::lround(h * scale)));
    const cv::Mat bgr = WorkCopy(*photo, sw, sh);
    // The cut's colour models start from a k-means whose random start
    // comes from OpenCV's thread-wide generator: the same photo always gets
    // the same start.
    cv::theRNG().state = 0x12345678;
    // A picture of one colour has no head to find (and its cut would take
    // seconds).
    cv::Scalar mean, spread;
    cv::meanStdDev(bgr, mean, spread);
    if (std::max({ spread[0], spread[1], spread[2] }) < kFlatSpread)
        return 0;

    cv::Mat labels(bgr.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
    FillEllipse(labels, kSeedX, 0.40, kHeadRadiusX, kHeadRadiusY, cv::GC_PR_FGD);
    FillEllipse(labels, kSeedX, kSeedY, kSeedRadiusX, kSeedRadiusY, cv::GC_FGD);
    MarkEdges(labels);
    cv::Mat head = Cut(bgr, labels);
    if (head.empty())
        return 0;
    found->secondCut = 0;
    if (front && !HasShoulders(head)) {
        cv::Mat second = ShoulderCut(bgr, head);
        if (!second.empty()) {
            head = second;
            found->secondCut = 1;
        }
    }
    if (!LooksLikeAHead(head))
        return 0;

    // To full size: the cut's edge spread over the pixels between work
    // pixels, each of those decided by its own colour.
    cv::Mat soft;
    cv::resize(head, soft, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
    const LocalColours local = Colours(bgr, head);
    // The pixels decided by colour: those within kBand work pixels of the
    // cut's edge.
    cv::Mat band, inner;
    const cv::Mat round = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * kBand + 1, 2 * kBand + 1));
    cv::dilate(head, band, round);
    cv::erode(head, inner, round);
    band -= inner;
    std::fill(mask, mask + size_t(w) * size_t(h), uint8_t(0));
    const double sx = double(sw) / w, sy = double(sh) / h;
    const double distinct2 = 3 * kDistinct * kDistinct;
    // 1: head by its colour; 2: head by the cut's edge alone.
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = soft.ptr<uint8_t>(y);
        // Memory rows run bottom-up.
        const auto* row = reinterpret_cast<const uint32_t*>(photo->bits + size_t(h - 1 - y) * size_t(photo->stride));
        uint8_t* out = mask + size_t(y) * size_t(w);
        const int wy = std::min(sh - 1, int(y * sy));
        for (int x = 0; x < w; ++x) {
            uint8_t keep = s[x] >= kSoftKeep ? 2 : 0;
            const int wx = std::min(sw - 1, int(x * sx));
            if (band.at<uint8_t>(wy, wx)) {
                const float hs = local.headShare.at<float>(wy, wx), bs = local.backgroundShare.at<float>(wy, wx);
                if (hs >= 1 && bs >= 1) {
                    const cv::Vec3f hc = local.head.at<cv::Vec3f>(wy, wx) / hs;
                    const cv::Vec3f bc = local.background.at<cv::Vec3f>(wy, wx) / bs;
                    const cv::Vec3f d = hc - bc;
                    if (double(d.dot(d)) >= distinct2)
                        keep = Distance2(hc, row[x]) < kHeadShare * kHeadShare * Distance2(bc, row[x]) ? 1 : 0;
                }
            }
            out[x] = keep;
        }
    }
    // Where the colours did not tell, a pixel of the edge may mix head and
    // background: the outermost such pixels go (3 marks them).
    auto at = [&](int x, int y) { return mask[size_t(y) * size_t(w) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) == 2 && ((x > 0 && at(x - 1, y) == 0) || (x + 1 < w && at(x + 1, y) == 0)
                                  || (y > 0 && at(x, y - 1) == 0) || (y + 1 < h && at(x, y + 1) == 0)))
                mask[size_t(y) * size_t(w) + size_t(x)] = 3;
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        uint8_t* out = mask + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            out[x] = out[x] == 1 || out[x] == 2;
            if (out[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    if (right < 0)
        return 0;
    found->left = left;
    found->top = top;
    found->right = right + 1;
    found->bottom = bottom + 1;
    return 1;
}
