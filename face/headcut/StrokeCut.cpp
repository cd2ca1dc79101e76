// SPDX-License-Identifier: GPL-3.0-or-later
// The cut of a whole photo again, seeded with the user's Keep and Remove
// strokes: the same graph cut as the first one (OpenCV's GrabCut), with
// the strokes' pixels head or background for sure and every other pixel
// starting as what it is now (head or background, probably). The colour
// models are learnt from what is head and background now, except that a
// colour a Remove stroke lies on is taken out of the head's samples (a
// leftover patch of wall is no head colour, whatever the first cut kept)
// and a colour a Keep stroke lies on out of the background's (an ear the
// first cut lost). The cut runs on a copy of at most kWorkSide pixels a
// side; CBackgroundRemover takes its answer only where it touches a
// stroke (CCutTouchUp).

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "face/headcut/HeadCutModule.h"
#include "face/headcut/WorkCopy.h"

namespace {

constexpr double kWorkSide = 512;
// Colours are told apart in bins of 8 levels a channel.
constexpr int kBinShift = 3;
constexpr int kBins = 256 >> kBinShift;
constexpr int kFewestSamples = 64;
constexpr int kIterations = 2;

int Bin(const cv::Vec3b& c)
{
    return ((c[0] >> kBinShift) * kBins + (c[1] >> kBinShift)) * kBins + (c[2] >> kBinShift);
}

// The colour bins a stroke lies on, with their neighbours one level off in
// each channel (the stroke's pixels are a sample of the patch's colours).
std::vector<uint8_t> StrokeColours(const cv::Mat& bgr, const cv::Mat& marks, int which)
{
    std::vector<uint8_t> bins(size_t(kBins) * kBins * kBins, 0);
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x)
            if (marks.at<uint8_t>(y, x) == which) {
                const cv::Vec3b c = bgr.at<cv::Vec3b>(y, x);
                const int b = c[0] >> kBinShift, g = c[1] >> kBinShift, r = c[2] >> kBinShift;
                for (int db = -1; db <= 1; ++db)
                    for (int dg = -1; dg <= 1; ++dg)
                        for (int dr = -1; dr <= 1; ++dr) {
                            const int nb = b + db, ng = g + dg, nr = r + dr;
                            if (nb >= 0 && ng >= 0 && nr >= 0 && nb < kBins && ng < kBins && nr < kBins)
                                bins[size_t((nb * kBins + ng) * kBins + nr)] = 1;
                        }
            }
    return bins;
}

} // namespace

extern "C" int vtplus_cut_with_marks(const VtHeadCutPhoto* photo, const uint8_t* now, const uint8_t* marks,
                                     uint8_t* cut)
{
    const int w = photo->width, h = photo->height;
    const double scale = std::min(1.0, kWorkSide / std::max(w, h));
    const int sw = std::max(1, int(std::lround(w * scale))), sh = std::max(1, int(std::lround(h * scale)));
    const cv::Mat bgr = Noisy(Upright(*photo, sw, sh));
    // The head as it is now at work size, and the strokes: every work pixel
    // a stroke's pixel falls in is marked (a thin stroke is not lost).
    const cv::Mat nowFull(h, w, CV_8U, const_cast<uint8_t*>(now));
    cv::Mat nowWork;
    cv::resize(nowFull * 255, nowWork, cv::Size(sw, sh), 0, 0, cv::INTER_AREA);
    cv::Mat marked(sh, sw, CV_8U, cv::Scalar(0));
    for (int y = 0; y < h; ++y) {
        const uint8_t* m = marks + size_t(y) * size_t(w);
        const int wy = std::min(sh - 1, int(y * scale));
        for (int x = 0; x < w; ++x)
            if (m[x])
                marked.at<uint8_t>(wy, std::min(sw - 1, int(x * scale))) = m[x];
    }
    const std::vector<uint8_t> removeColours = StrokeColours(bgr, marked, 2);
    const std::vector<uint8_t> keepColours = StrokeColours(bgr, marked, 1);

    // The samples the colour models start from, in one row, labelled.
    std::vector<cv::Vec3b> samples;
    std::vector<uint8_t> sampleLabels;
    int heads = 0, backgrounds = 0;
    cv::Mat labels(sh, sw, CV_8U);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const cv::Vec3b c = bgr.at<cv::Vec3b>(y, x);
            const uint8_t mark = marked.at<uint8_t>(y, x);
            const bool head = mark == 1 || (mark == 0 && nowWork.at<uint8_t>(y, x) >= 128);
            labels.at<uint8_t>(y, x) =
                uint8_t(mark == 1 ? cv::GC_FGD : mark == 2 ? cv::GC_BGD : head ? cv::GC_PR_FGD : cv::GC_PR_BGD);
            const bool learn = mark != 0 || !(head ? removeColours : keepColours)[size_t(Bin(c))];
            if (!learn)
                continue;
            samples.push_back(c);
            sampleLabels.push_back(uint8_t(head ? cv::GC_FGD : cv::GC_BGD));
            (head ? heads : backgrounds)++;
        }
    if (heads < kFewestSamples || backgrounds < kFewestSamples)
        return 0;
    cv::Mat headModel, backgroundModel;
    cv::Mat sampleRow(1, int(samples.size()), CV_8UC3, samples.data());
    cv::Mat sampleLabelRow(1, int(sampleLabels.size()), CV_8U, sampleLabels.data());
    cv::theRNG().state = 0x12345678;
    cv::grabCut(sampleRow, sampleLabelRow, cv::Rect(), backgroundModel, headModel, 0, cv::GC_INIT_WITH_MASK);
    cv::grabCut(bgr, labels, cv::Rect(), backgroundModel, headModel, kIterations, cv::GC_EVAL_FREEZE_MODEL);

    cv::Mat head = ((labels & 1) != 0), full;
    cv::resize(head, full, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
    for (int y = 0; y < h; ++y) {
        const uint8_t* f = full.ptr<uint8_t>(y);
        uint8_t* out = cut + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = f[x] >= 128;
    }
    return 1;
}
