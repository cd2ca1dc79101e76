// SPDX-License-Identifier: GPL-3.0-or-later
// The head found in a photo by OpenCV's graph cut (see CBackgroundRemover),
// built as the module libvtplus-headcut.so.

#include "face/headcut/HeadCutModule.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "face/CBackgroundRemover.h"
#include "face/headcut/EdgeCut.h"

namespace {

// The sure head the cut starts from: an ellipse, in fractions of the
// picture cut. Where no face is found it is where a head stands in a
// portrait; a face found puts it on the face (the face detector's box
// runs from above the brows to below the mouth, ear to ear).
struct Seed {
    double x, y, rx, ry;
};
constexpr Seed kPortraitSeed { 0.5, 0.35, 0.08, 0.12 };
constexpr double kFaceSeedRadiusX = 0.215, kFaceSeedRadiusY = 0.33; // of the face's box
// The part of the photo cut around a face found, in face widths from the
// face's centre: a head and shoulders as a portrait frames them, with room.
constexpr double kFrameHalfWidth = 1.6, kFrameAbove = 1.2, kFrameBelow = 2.4;
// The face is looked for on a copy of at most this many pixels a side (a
// portrait's face, a twentieth of the photo's width or more, is found on
// the small copy, which takes a sixth of the time), in faces at least
// kSmallestFace pixels wide there (the detector's window): on the larger
// copy, in a 12-megapixel photo, a face of a fortieth of its width.
constexpr int kFaceSearchSides[] = { 500, 1000 };
constexpr int kSmallestFace = 24;
// Skin colours (Y, Cr, Cb), and the share of the picture the largest
// skin-coloured region must cover to be taken for a head away from the
// middle.
constexpr double kSkinLow[] = { 40, 135, 80 }, kSkinHigh[] = { 250, 175, 130 };
constexpr double kSkinShareLeast = 0.01, kSkinShareMost = 0.5;
// The background's colour model starts from bands along the top and the
// sides of the picture cut, this share of its longer side wide.
constexpr double kBackgroundBand = 1.0 / 12;
// The colour models' start needs at least this many pixels of each.
constexpr int kFewestSamples = 64;
// The second cut of a front photo (shoulders on a skin-coloured wall).
constexpr int kCutIterations = 5;
// A front cut whose widest row is narrower than this many times its width
// at the seed kept no shoulders.
constexpr double kShoulderWidth = 1.4;
// Full-size edge decision: a pixel stays head when its colour lies closer
// to the head's than this share of its distance to the background's (a
// pixel must be about 59 % head), and only where the two colours differ by
// at least kDistinct (0..255 per channel).
constexpr double kHeadShare = 0.7;
constexpr double kDistinct = 24.0;
// The colours round a pixel are taken over a square of kLocalWindow work
// pixels, for the pixels within kBand work pixels of the cut's edge.
constexpr int kLocalWindow = 9;
constexpr int kBand = 2;
// The outline is cut again near itself (kFineBand work pixels either side)
// on a copy of at most kFineSide pixels a side.
constexpr double kFineSide = 512;
constexpr double kFineBand = 5;
// A picture whose colours spread less than this (standard deviation of a
// channel, 0..255) is one plain colour.
constexpr double kFlatSpread = 6.0;
// Where the colours do not tell, the edge's pixels are shared out along
// the photo's own edges, over the photo smoothed this much (pixels).
constexpr double kSnapSmoothing = 1.0;
// Elsewhere (away from the cut's edge, or with no head or no background
// around), a pixel stays head when the cut's edge, spread between work
// pixels, covers at least half of it (of 255); the outermost of those go
// afterwards, so the edge ends on the person.
constexpr int kSoftKeep = 128;

// The photo at the size given as a top-down BGR picture.
cv::Mat Upright(const VtHeadCutPhoto& photo, int sw, int sh)
{
    const int w = photo.width, h = photo.height;
    // Memory rows run bottom-up: resize as stored, then stand it upright.
    const cv::Mat stored(h, w, CV_8UC4, const_cast<uint8_t*>(photo.bits), size_t(photo.stride));
    cv::Mat small;
    cv::resize(stored, small, cv::Size(sw, sh), 0, 0, cv::INTER_AREA);
    cv::flip(small, small, 0);
    cv::Mat bgr;
    cv::cvtColor(small, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// A little noise of fixed seed: the colour models of a picture with very
// few distinct colours (a flat drawing) are otherwise singular, and
// fitting them takes seconds.
cv::Mat Noisy(const cv::Mat& bgr)
{
    cv::Mat noise(bgr.size(), CV_16SC3);
    cv::RNG(20240601).fill(noise, cv::RNG::NORMAL, 0, 1.0);
    cv::Mat noisy;
    cv::add(bgr, noise, noisy, cv::noArray(), CV_8UC3);
    return noisy;
}

void FillEllipse(cv::Mat& labels, const Seed& e, int label)
{
    const double cx = e.x, cy = e.y, rx = e.rx, ry = e.ry;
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
cv::Mat SeedComponent(const cv::Mat& head, const Seed& at)
{
    cv::Mat components;
    cv::connectedComponents(head, components, 4, CV_32S);
    const int seed = components.at<int>(std::min(head.rows - 1, cvRound(at.y * head.rows)),
                                        std::min(head.cols - 1, cvRound(at.x * head.cols)));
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
cv::Mat Cut(const cv::Mat& bgr, cv::Mat& labels, const Seed& seed)
{
    cv::Mat background, foreground;
    cv::grabCut(bgr, labels, cv::Rect(), background, foreground, kCutIterations, cv::GC_INIT_WITH_MASK);
    cv::Mat head = (labels & 1) != 0;
    return SeedComponent(head, seed);
}

// The cut's colour models (five Gaussians each) started from the chosen
// pixels alone: the head's from the sure seed, the background's from the
// bands along the edges. The cut's own start takes them from every pixel
// offered, so a background patch inside the offered region, or shoulders
// outside it, spoil the model they land in. False when there are too few.
bool LearnModels(const cv::Mat& bgr, const cv::Mat& head, const cv::Mat& background, cv::Mat& headModel,
                 cv::Mat& backgroundModel)
{
    const int heads = cv::countNonZero(head), backgrounds = cv::countNonZero(background);
    if (heads < kFewestSamples || backgrounds < kFewestSamples)
        return false;
    // The samples in one row, labelled; the cut's start learns from them.
    cv::Mat samples(1, heads + backgrounds, CV_8UC3), labels(1, heads + backgrounds, CV_8U);
    int n = 0;
    for (const auto& [chosen, label] : { std::pair { &head, cv::GC_FGD }, std::pair { &background, cv::GC_BGD } })
        for (int y = 0; y < bgr.rows; ++y) {
            const uint8_t* take = chosen->ptr<uint8_t>(y);
            for (int x = 0; x < bgr.cols; ++x)
                if (take[x]) {
                    samples.at<cv::Vec3b>(0, n) = bgr.at<cv::Vec3b>(y, x);
                    labels.at<uint8_t>(0, n++) = uint8_t(label);
                }
        }
    cv::grabCut(samples, labels, cv::Rect(), backgroundModel, headModel, 0, cv::GC_INIT_WITH_MASK);
    return true;
}

// The first cut: once with the models as learnt from the seed and the
// edge bands, then once more with models learnt from that cut's head and
// background (which takes in the head's parts the seed's colours miss: a
// face in shadow in a side photo).
cv::Mat FirstCut(const cv::Mat& bgr, const Seed& seed)
{
    cv::Mat sure(bgr.size(), CV_8U, cv::Scalar(0)), bands(bgr.size(), CV_8U, cv::Scalar(0));
    FillEllipse(sure, seed, 255);
    const int b = std::max(2, cvRound(kBackgroundBand * std::max(bgr.rows, bgr.cols)));
    bands.rowRange(0, std::min(b, bgr.rows)).setTo(255);
    bands.colRange(0, std::min(b, bgr.cols)).setTo(255);
    bands.colRange(std::max(0, bgr.cols - b), bgr.cols).setTo(255);
    bands.setTo(0, sure);
    cv::Mat headModel, backgroundModel;
    if (!LearnModels(bgr, sure, bands, headModel, backgroundModel))
        return {};
    cv::Mat labels(bgr.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
    FillEllipse(labels, seed, cv::GC_FGD);
    MarkEdges(labels);
    cv::grabCut(bgr, labels, cv::Rect(), backgroundModel, headModel, 1, cv::GC_EVAL_FREEZE_MODEL);
    cv::grabCut(bgr, labels, cv::Rect(), backgroundModel, headModel, 1, cv::GC_EVAL);
    return SeedComponent((labels & 1) != 0, seed);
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
bool HasShoulders(const cv::Mat& head, const Seed& seed)
{
    const std::vector<int> widths = RowWidths(head);
    const int widest = *std::max_element(widths.begin(), widths.end());
    return widest >= kShoulderWidth * widths[size_t(std::min(head.rows - 1, cvRound(seed.y * head.rows)))];
}

// Whether the cut found a head rather than what it was told: more than the
// sure seed, less than most of the picture, and narrower than the picture
// where the head stands.
bool LooksLikeAHead(const cv::Mat& head, const Seed& seed)
{
    const double share = cv::countNonZero(head) / double(head.total());
    const double seedShare = 3.14159265 * seed.rx * seed.ry;
    if (share < seedShare * 1.4 || share > 0.85)
        return false;
    // The crown: a dome, not a wall. Its first rows (a fiftieth of the
    // picture) are narrower than half the picture, and the rows down a
    // sixth of it narrower than nine tenths (a head that fills a tight
    // crop is as wide as half the picture a few rows below its top).
    int top = 0;
    while (top < head.rows && cv::countNonZero(head.row(top)) == 0)
        ++top;
    for (int y = top; y < std::min(head.rows, top + head.rows / 6); ++y) {
        const double most = y < top + std::max(2, head.rows / 50) ? 0.5 : 0.9;
        if (cv::countNonZero(head.row(y)) > most * head.cols)
            return false;
    }
    return true;
}

// The second cut of a front photo: the first cut's head is head for sure,
// and the rows from its bottom down are offered as shoulders.
cv::Mat ShoulderCut(const cv::Mat& bgr, const cv::Mat& first, const Seed& seed)
{
    int last = first.rows - 1;
    while (last > 0 && cv::countNonZero(first.row(last)) == 0)
        --last;
    cv::Mat labels(bgr.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
    // Head and neck around the seed, as wide as shoulders start.
    FillEllipse(labels, Seed { seed.x, seed.y + 0.03, seed.rx * 3.1, seed.ry * 3 }, cv::GC_PR_FGD);
    const int top = std::max(0, last - labels.rows / 20);
    labels(cv::Rect(labels.cols * 6 / 100, top, labels.cols * 88 / 100, labels.rows - top)).setTo(cv::GC_PR_FGD);
    cv::Mat sure;
    cv::erode(first, sure, cv::Mat::ones(5, 5, CV_8U));
    labels.setTo(cv::GC_FGD, sure);
    MarkEdges(labels);
    return Cut(bgr, labels, seed);
}

// Mean colour of the head and of the background round each pixel (a square
// of the side given), with the share of the window each covers.
struct LocalColours {
    cv::Mat head, background;           // CV_32FC3 sums
    cv::Mat headShare, backgroundShare;  // CV_32F
};

LocalColours Colours(const cv::Mat& bgr, const cv::Mat& head, int side)
{
    LocalColours c;
    cv::Mat colour, isHead, isBackground;
    bgr.convertTo(colour, CV_32FC3);
    head.convertTo(isHead, CV_32F, 1.0 / 255);
    isBackground = 1.0f - isHead;
    const cv::Size window(side, side);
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

// The edge's pixels where the head's and the background's colours around
// are too alike to tell (a wall of skin's colour; 4 in mask) go to the head
// (1) or the background (0) by a watershed over the photo, lightly
// smoothed, flooding them from both sides: the two meet where the colour
// changes most, on the photo's own edge rather than the cut's, which runs
// at work size and inside the head where the colours differ by a few
// levels.
void SnapToEdges(const VtHeadCutPhoto& photo, uint8_t* mask)
{
    const int w = photo.width, h = photo.height;
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* m = mask + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            if (m[x] == 4) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = y;
            }
    }
    if (right < 0)
        return;
    // The undecided pixels' box, with room for pixels of both sides.
    const int margin = 3;
    left = std::max(0, left - margin), top = std::max(0, top - margin);
    right = std::min(w - 1, right + margin), bottom = std::min(h - 1, bottom + margin);
    const int bw = right - left + 1, bh = bottom - top + 1;
    // Memory rows run bottom-up: the box as stored, then upright.
    const cv::Mat stored(h, w, CV_8UC4, const_cast<uint8_t*>(photo.bits), size_t(photo.stride));
    cv::Mat box;
    cv::cvtColor(stored(cv::Rect(left, h - 1 - bottom, bw, bh)), box, cv::COLOR_BGRA2BGR);
    cv::flip(box, box, 0);
    cv::GaussianBlur(box, box, cv::Size(), kSnapSmoothing);
    cv::Mat markers(bh, bw, CV_32S);
    for (int y = 0; y < bh; ++y) {
        const uint8_t* m = mask + size_t(top + y) * size_t(w) + size_t(left);
        int* label = markers.ptr<int>(y);
        for (int x = 0; x < bw; ++x)
            label[x] = m[x] == 4 ? 0 : m[x] ? 1 : 2;
    }
    cv::watershed(box, markers);
    for (int y = 0; y < bh; ++y) {
        uint8_t* m = mask + size_t(top + y) * size_t(w) + size_t(left);
        const int* label = markers.ptr<int>(y);
        // Where the two floods meet (-1) is background: the edge ends on
        // the person.
        for (int x = 0; x < bw; ++x)
            if (m[x] == 4)
                m[x] = label[x] == 1 ? 1 : 0;
    }
}

// The head in the photo given (the whole photo or the part of it around a
// face found), cut from the seed; mask and found as vtplus_find_head.
int FindIn(const VtHeadCutPhoto* photo, bool front, const Seed& seed, uint8_t* mask, VtHeadCutFound* found)
{
    const int w = photo->width, h = photo->height;
    const double scale = std::min(1.0, double(CBackgroundRemover::kWorkSide) / std::max(w, h));
    const int workW = std::max(16, int(std::lround(w * scale))), workH = std::max(16, int(std::lround(h * scale)));
    // The work copy, and the finer one the outline is cut again on (below).
    const double fineScale = std::min(1.0, kFineSide / std::max(w, h));
    const int sw = std::max(16, int(std::lround(w * fineScale))), sh = std::max(16, int(std::lround(h * fineScale)));
    const cv::Mat fineCopy = Upright(*photo, sw, sh);
    cv::Mat work;
    cv::resize(fineCopy, work, cv::Size(workW, workH), 0, 0, cv::INTER_AREA);
    work = Noisy(work);
    // The cut's colour models start from a k-means whose random start
    // comes from OpenCV's thread-wide generator: the same photo always gets
    // the same start.
    cv::theRNG().state = 0x12345678;
    // A picture of one colour has no head to find (and its cut would take
    // seconds).
    cv::Scalar mean, spread;
    cv::meanStdDev(work, mean, spread);
    if (std::max({ spread[0], spread[1], spread[2] }) < kFlatSpread)
        return 0;

    cv::Mat head = FirstCut(work, seed);
    if (head.empty())
        return 0;
    found->secondCut = 0;
    if (front && !HasShoulders(head, seed)) {
        cv::Mat second = ShoulderCut(work, head, seed);
        if (!second.empty()) {
            head = second;
            found->secondCut = 1;
        }
    }
    if (!LooksLikeAHead(head, seed))
        return 0;

    // The outline cut again near itself on a finer copy of the photo, where
    // the colours on either side are too alike for the colour models over
    // the whole photo (a wall of skin's colour); the full-size decision
    // below starts from that copy's cut.
    const double ratio = double(sw) / workW;
    cv::resize(head, head, cv::Size(sw, sh), 0, 0, cv::INTER_LINEAR);
    head = head >= 128;
    const cv::Mat& bgr = fineCopy;
    // A front's mirror axis: the middle of the face (or of where a portrait
    // has it).
    const double axis = front ? seed.x * sw : -1;
    const int fineBand = std::max(1, int(std::lround(kFineBand * ratio)));
    if (cv::Mat fine = SeedComponent(CutNearOutline(bgr, head, fineBand, kDistinct, axis), seed); !fine.empty())
        head = fine;
    const int window = 2 * int(std::lround(kLocalWindow * ratio / 2)) + 1;
    const int reach = std::max(1, int(std::lround(kBand * ratio)));
    // To full size: the cut's edge spread over the pixels between the
    // copy's pixels, each of those decided by its own colour.
    cv::Mat soft;
    cv::resize(head, soft, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
    const LocalColours local = Colours(bgr, head, window);
    // The pixels decided by colour: those within kBand work pixels of the
    // cut's edge (on the finer copy, as many of its pixels as that makes).
    cv::Mat band, inner;
    const cv::Mat round = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * reach + 1, 2 * reach + 1));
    cv::dilate(head, band, round);
    cv::erode(head, inner, round);
    band -= inner;
    std::fill(mask, mask + size_t(w) * size_t(h), uint8_t(0));
    const double sx = double(sw) / w, sy = double(sh) / h;
    const double distinct2 = 3 * kDistinct * kDistinct;
    // 1: head by its colour; 2: head by the cut's edge alone; 4: undecided,
    // the colours around too alike (SnapToEdges decides).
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
                    else
                        keep = 4;
                }
            }
            out[x] = keep;
        }
    }
    SnapToEdges(*photo, mask);
    // Where the cut's edge alone decided, a pixel of the edge may mix head
    // and background: the outermost such pixels go (3 marks them).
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

// The face detector's data (Debian's opencv-data): beside this module when
// installed with it, else where OpenCV's packages put it.
cv::CascadeClassifier FaceDetector()
{
    const std::string file = "lbpcascade_frontalface.xml";
    std::vector<std::string> places;
    Dl_info self {};
    if (dladdr(reinterpret_cast<void*>(&FaceDetector), &self) && self.dli_fname) {
        const std::string module = self.dli_fname;
        places.push_back(module.substr(0, module.find_last_of('/') + 1) + file);
    }
#ifdef VT_FACE_CASCADE
    places.push_back(VT_FACE_CASCADE);
#endif
    for (const char* folder : { "/usr/share/opencv4/lbpcascades/", "/usr/local/share/opencv4/lbpcascades/",
                                "/usr/share/opencv/lbpcascades/" })
        places.push_back(folder + file);
    cv::CascadeClassifier detector;
    for (const std::string& place : places)
        if (FILE* f = std::fopen(place.c_str(), "rb")) {
            std::fclose(f);
            try {
                if (detector.load(place))
                    break;
            } catch (const cv::Exception&) {
            }
        }
    return detector;
}

// The largest face in a front photo, in the photo's top-down pixels; none
// when there is none or the detector's data is missing.
std::optional<cv::Rect> FindFace(const VtHeadCutPhoto& photo)
{
    cv::CascadeClassifier detector = FaceDetector();
    if (detector.empty())
        return std::nullopt;
    const int w = photo.width, h = photo.height;
    const cv::Mat stored(h, w, CV_8UC4, const_cast<uint8_t*>(photo.bits), size_t(photo.stride));
    double searched = 0;
    for (const int side : kFaceSearchSides) {
        const double scale = std::min(1.0, double(side) / std::max(w, h));
        if (scale == searched)
            break; // the photo is no larger than the last copy
        searched = scale;
        const int sw = std::max(1, int(std::lround(w * scale))), sh = std::max(1, int(std::lround(h * scale)));
        cv::Mat copy, grey;
        cv::resize(stored, copy, cv::Size(sw, sh), 0, 0, cv::INTER_AREA);
        cv::flip(copy, copy, 0);
        cv::cvtColor(copy, grey, cv::COLOR_BGRA2GRAY);
        cv::equalizeHist(grey, grey);
        std::vector<cv::Rect> faces;
        detector.detectMultiScale(grey, faces, 1.1, 3, 0, cv::Size(kSmallestFace, kSmallestFace));
        if (!faces.empty()) {
            const cv::Rect face = *std::max_element(
                faces.begin(), faces.end(), [](const cv::Rect& a, const cv::Rect& b) { return a.area() < b.area(); });
            return cv::Rect(int(face.x / scale), int(face.y / scale), int(face.width / scale),
                            int(face.height / scale));
        }
    }
    return std::nullopt;
}

// The part of the photo a head and shoulders around the face fill, and the
// seed on the face in that part's fractions.
cv::Rect AroundFace(const cv::Rect& face, int w, int h, Seed& seed)
{
    const double cx = face.x + face.width / 2.0, cy = face.y + face.height / 2.0, fw = face.width;
    const int left = std::max(0, int(cx - kFrameHalfWidth * fw)), right = std::min(w, int(cx + kFrameHalfWidth * fw));
    const int top = std::max(0, int(cy - kFrameAbove * fw)), bottom = std::min(h, int(cy + kFrameBelow * fw));
    const cv::Rect part(left, top, right - left, bottom - top);
    seed = Seed { (cx - part.x) / part.width, (cy - part.y) / part.height,
                  kFaceSeedRadiusX * fw / part.width, kFaceSeedRadiusY * face.height / part.height };
    return part;
}

// The largest skin-coloured region of the photo when it lies away from the
// portrait's seed (further than its own width): a head away from the
// middle that no face detector found (a side photo; OpenCV's profile
// detectors find none of the bench's side photos). Its box in the photo's
// pixels.
std::optional<cv::Rect> SkinAwayFromPortrait(const VtHeadCutPhoto& photo)
{
    const int w = photo.width, h = photo.height;
    const double scale = std::min(1.0, double(CBackgroundRemover::kWorkSide) / std::max(w, h));
    const int sw = std::max(16, int(std::lround(w * scale))), sh = std::max(16, int(std::lround(h * scale)));
    const cv::Mat stored(h, w, CV_8UC4, const_cast<uint8_t*>(photo.bits), size_t(photo.stride));
    cv::Mat small, bgr, ycrcb, skin;
    cv::resize(stored, small, cv::Size(sw, sh), 0, 0, cv::INTER_AREA);
    cv::flip(small, small, 0);
    cv::cvtColor(small, bgr, cv::COLOR_BGRA2BGR);
    cv::cvtColor(bgr, ycrcb, cv::COLOR_BGR2YCrCb);
    cv::inRange(ycrcb, cv::Scalar(kSkinLow[0], kSkinLow[1], kSkinLow[2]),
                cv::Scalar(kSkinHigh[0], kSkinHigh[1], kSkinHigh[2]), skin);
    cv::morphologyEx(skin, skin, cv::MORPH_OPEN, cv::Mat::ones(3, 3, CV_8U));
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(skin, labels, stats, centroids, 4, CV_32S);
    int largest = 0;
    for (int i = 1; i < count; ++i)
        if (largest == 0 || stats.at<int>(i, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA))
            largest = i;
    if (largest == 0)
        return std::nullopt;
    const double share = stats.at<int>(largest, cv::CC_STAT_AREA) / double(sw * sh);
    const cv::Rect box(stats.at<int>(largest, cv::CC_STAT_LEFT), stats.at<int>(largest, cv::CC_STAT_TOP),
                       stats.at<int>(largest, cv::CC_STAT_WIDTH), stats.at<int>(largest, cv::CC_STAT_HEIGHT));
    // Near the portrait's seed (a face beside hair the seed lies on), the
    // portrait's search stands.
    const double px = kPortraitSeed.x * sw, py = kPortraitSeed.y * sh;
    const double dx = std::max({ 0.0, box.x - px, px - (box.x + box.width) });
    const double dy = std::max({ 0.0, box.y - py, py - (box.y + box.height) });
    if (share < kSkinShareLeast || share > kSkinShareMost || std::hypot(dx, dy) < box.width)
        return std::nullopt;
    return cv::Rect(int(box.x / scale), int(box.y / scale), int(box.width / scale), int(box.height / scale));
}

// The part of the photo around a skin-coloured region taken for a head (with
// its neck, and the shoulders where bare): half its width either side, a
// third of its height above and a twentieth below (clothes below the skin
// are not searched: the region's box says nothing of them). The seed on the
// region's upper part.
cv::Rect AroundSkin(const cv::Rect& skin, int w, int h, Seed& seed)
{
    const int left = std::max(0, skin.x - skin.width / 2), right = std::min(w, skin.x + skin.width + skin.width / 2);
    const int top = std::max(0, skin.y - skin.height / 3), bottom = std::min(h, skin.y + skin.height + skin.height / 20);
    const cv::Rect part(left, top, right - left, bottom - top);
    seed = Seed { (skin.x + skin.width / 2.0 - part.x) / part.width, (skin.y + 0.3 * skin.height - part.y) / part.height,
                  0.15 * skin.width / part.width, 0.15 * skin.height / part.height };
    return part;
}

} // namespace

extern "C" int vtplus_find_head(const VtHeadCutPhoto* photo, int front, uint8_t* mask, VtHeadCutFound* found)
{
    const int w = photo->width, h = photo->height;
    std::fill(mask, mask + size_t(w) * size_t(h), uint8_t(0));
    // A front photo: the head around the face found, anywhere in the
    // photo, the rest of the photo background. Else around a skin-coloured
    // region away from the middle. Else (or when that finds nothing) where
    // a head stands in a portrait.
    const std::optional<cv::Rect> face = front ? FindFace(*photo) : std::nullopt;
    const std::optional<cv::Rect> skin = face ? std::nullopt : SkinAwayFromPortrait(*photo);
    if (face || skin) {
        Seed seed {};
        const cv::Rect part = face ? AroundFace(*face, w, h, seed) : AroundSkin(*skin, w, h, seed);
        if (part.width >= 16 && part.height >= 16) {
            // The part's rows as stored: bottom-up, from the photo's row
            // below the part.
            const VtHeadCutPhoto inside { photo->bits + size_t(h - part.y - part.height) * size_t(photo->stride)
                                              + size_t(part.x) * 4,
                                          part.width, part.height, photo->stride };
            std::vector<uint8_t> partMask(size_t(part.width) * size_t(part.height));
            if (FindIn(&inside, front != 0, seed, partMask.data(), found)) {
                for (int y = 0; y < part.height; ++y)
                    std::copy_n(partMask.data() + size_t(y) * size_t(part.width), part.width,
                                mask + size_t(part.y + y) * size_t(w) + size_t(part.x));
                found->left += part.x, found->right += part.x;
                found->top += part.y, found->bottom += part.y;
                return 1;
            }
        }
    }
    return FindIn(photo, front != 0, kPortraitSeed, mask, found);
}
