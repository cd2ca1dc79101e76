// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/headcut/EdgeCut.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/detail/gcgraph.hpp>

namespace {

// Weight of a link between neighbours (the cost of the outline passing
// between them where their colours are alike), against the colours' costs
// (negative log-likelihoods).
constexpr double kSmoothness = 16.0;
// The colours are compared lightly smoothed (sigma in pixels): a plain
// wall's noise then spreads well under a level, a head's shading and
// texture by several, even a wall's colour's.
constexpr double kPresmoothing = 1.0;
// The least spread of a colour model (0..255 per channel).
constexpr double kLeastSpread = 1.0;
// Largest cost of one channel's colour in a model (in squared spreads):
// a speck of another colour does not decide alone.
constexpr double kMostCost = 16.0;
// The models are learnt from the pixels between one and three band widths
// from the outline, weighted round each pixel by a Gaussian of this many
// band widths.
constexpr double kModelReach = 1.5;
// A front head is nearly its own mirror image: where the outline and its
// mirror image disagree (an ear lost over a background of its colour), the
// pixels up to this many band widths from the outline are cut again too,
// however much the colours differ.
constexpr float kMirrorReach = 3;
// Round a pixel with less of a model's pixels than this (of the Gaussian's
// whole weight), the model says nothing.
constexpr float kLeastWeight = 1e-3f;

// Mean and spread of each channel over the chosen pixels round each pixel
// (Gaussian weights of sigma given); weight: how much of the neighbourhood
// was chosen.
struct LocalModel {
    cv::Mat mean, variance; // CV_32FC3
    cv::Mat weight;         // CV_32F
};

// A Gaussian blur of a large sigma, run on a copy a few times smaller (the
// result is smooth on that scale anyway).
cv::Mat WideBlur(const cv::Mat& picture, double sigma)
{
    const int f = std::max(1, int(sigma / 3));
    cv::Mat out;
    if (f == 1) {
        cv::GaussianBlur(picture, out, cv::Size(), sigma);
        return out;
    }
    cv::Mat small;
    cv::resize(picture, small, cv::Size(std::max(1, picture.cols / f), std::max(1, picture.rows / f)), 0, 0,
               cv::INTER_AREA);
    cv::GaussianBlur(small, small, cv::Size(), sigma / f);
    cv::resize(small, out, picture.size(), 0, 0, cv::INTER_LINEAR);
    return out;
}

LocalModel Learn(const cv::Mat& colour, const cv::Mat& chosen, double sigma)
{
    LocalModel m;
    cv::Mat w;
    chosen.convertTo(w, CV_32F, 1.0 / 255);
    cv::Mat w3;
    cv::merge(std::vector<cv::Mat> { w, w, w }, w3);
    const cv::Mat sum = WideBlur(colour.mul(w3), sigma), sum2 = WideBlur(colour.mul(colour).mul(w3), sigma);
    m.weight = WideBlur(w, sigma);
    cv::Mat d = cv::max(m.weight, 1e-6f), d3;
    cv::merge(std::vector<cv::Mat> { d, d, d }, d3);
    cv::divide(sum, d3, m.mean);
    cv::divide(sum2, d3, m.variance);
    m.variance -= m.mean.mul(m.mean);
    m.variance = cv::max(m.variance, kLeastSpread * kLeastSpread);
    return m;
}

double Cost(const LocalModel& m, int y, int x, const cv::Vec3f& c)
{
    const cv::Vec3f mean = m.mean.at<cv::Vec3f>(y, x), var = m.variance.at<cv::Vec3f>(y, x);
    double cost = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = c[i] - mean[i];
        cost += 0.5 * std::min(kMostCost, d * d / var[i]) + 0.5 * std::log(var[i]);
    }
    return cost;
}

// The cut again on the part of the photo given (see CutNearOutline).
cv::Mat CutPart(const cv::Mat& bgr, const cv::Mat& head, int band, double distinct, const cv::Mat& unlikeMirror)
{
    cv::Mat inside, outside;
    cv::distanceTransform(head, inside, cv::DIST_L2, 3);
    cv::distanceTransform(255 - head, outside, cv::DIST_L2, 3);
    const float b = float(band);
    cv::Mat open = ((inside <= b) & head) | ((outside <= b) & (head == 0));
    // Where the head's mirror image disagrees with it, near the outline.
    cv::Mat unlike = cv::Mat::zeros(head.size(), CV_8U);
    if (!unlikeMirror.empty())
        unlike = unlikeMirror & (((inside <= kMirrorReach * b) & head) | ((outside <= kMirrorReach * b) & (head == 0)));
    cv::Mat sureHead = head & (inside > b) & (inside <= 3 * b) & (unlike == 0);
    cv::Mat sureBackground = (head == 0) & (outside > b) & (outside <= 3 * b) & (unlike == 0);
    cv::Mat colour, smooth;
    bgr.convertTo(colour, CV_32FC3);
    cv::GaussianBlur(colour, smooth, cv::Size(), kPresmoothing);
    const LocalModel headModel = Learn(smooth, sureHead, kModelReach * b);
    const LocalModel backgroundModel = Learn(smooth, sureBackground, kModelReach * b);
    // Where the head's and the background's colours round a pixel differ
    // clearly, the first cut's outline stands (colour models over the whole
    // photo decide well there); the cut again is for where they do not.
    const int w = bgr.cols, h = bgr.rows;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (open.at<uint8_t>(y, x) && headModel.weight.at<float>(y, x) > kLeastWeight
                && backgroundModel.weight.at<float>(y, x) > kLeastWeight) {
                const cv::Vec3f d = headModel.mean.at<cv::Vec3f>(y, x) - backgroundModel.mean.at<cv::Vec3f>(y, x);
                if (double(d.dot(d)) >= 3 * distinct * distinct)
                    open.at<uint8_t>(y, x) = 0;
            }
    open |= unlike;
    std::vector<int> index(size_t(w) * size_t(h), -1);
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (open.at<uint8_t>(y, x))
                index[size_t(y) * size_t(w) + size_t(x)] = count++;
    cv::Mat result = head.clone();
    if (count == 0)
        return result;
    // The links' contrast scale from the band's own differences (as in the
    // first cut): a link across an edge of the photo is cheap to cut.
    double sum = 0;
    long links = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (open.at<uint8_t>(y, x)) {
                const cv::Vec3f c = colour.at<cv::Vec3f>(y, x);
                if (x + 1 < w) {
                    const cv::Vec3f d = c - colour.at<cv::Vec3f>(y, x + 1);
                    sum += d.dot(d), ++links;
                }
                if (y + 1 < h) {
                    const cv::Vec3f d = c - colour.at<cv::Vec3f>(y + 1, x);
                    sum += d.dot(d), ++links;
                }
            }
    const double beta = links && sum > 0 ? links / (2 * sum) : 0;
    cv::detail::GCGraph<double> graph(unsigned(count), unsigned(4 * count));
    for (int i = 0; i < count; ++i)
        graph.addVtx();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = index[size_t(y) * size_t(w) + size_t(x)];
            if (v < 0)
                continue;
            const cv::Vec3f c = colour.at<cv::Vec3f>(y, x);
            double asBackground = 0, asHead = 0;
            if (headModel.weight.at<float>(y, x) > kLeastWeight && backgroundModel.weight.at<float>(y, x) > kLeastWeight) {
                asHead = Cost(headModel, y, x, smooth.at<cv::Vec3f>(y, x));
                asBackground = Cost(backgroundModel, y, x, smooth.at<cv::Vec3f>(y, x));
            }
            static const int dx[] = { 1, 0, -1, 0 }, dy[] = { 0, 1, 0, -1 };
            for (int k = 0; k < 4; ++k) {
                const int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                const cv::Vec3f d = c - colour.at<cv::Vec3f>(ny, nx);
                const double link = kSmoothness * std::exp(-beta * double(d.dot(d)));
                const int u = index[size_t(ny) * size_t(w) + size_t(nx)];
                if (u < 0) {
                    // A decided neighbour: disagreeing with it costs the link.
                    (head.at<uint8_t>(ny, nx) ? asBackground : asHead) += link;
                } else if (k < 2)
                    graph.addEdges(v, u, link, link);
            }
            const double least = std::min(asHead, asBackground);
            graph.addTermWeights(v, asBackground - least, asHead - least);
        }
    graph.maxFlow();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = index[size_t(y) * size_t(w) + size_t(x)];
            if (v >= 0)
                result.at<uint8_t>(y, x) = graph.inSourceSegment(v) ? 255 : 0;
        }
    return result;
}

} // namespace

cv::Mat CutNearOutline(const cv::Mat& bgr, const cv::Mat& head, int band, double distinct, double axis)
{
    cv::Mat unlike;
    if (axis >= 0) {
        cv::Mat mirrored(head.size(), CV_8U, cv::Scalar(0));
        for (int y = 0; y < head.rows; ++y)
            for (int x = 0; x < head.cols; ++x)
                if (const int m = int(std::lround(2 * axis - x)); m >= 0 && m < head.cols)
                    mirrored.at<uint8_t>(y, x) = head.at<uint8_t>(y, m);
        unlike = mirrored != head;
    }
    // Only the head's box with room for the models' pixels round it counts.
    const cv::Rect box = cv::boundingRect(head);
    const int room = 4 * band + 2;
    const cv::Rect part = (box - cv::Point(room, room) + cv::Size(2 * room, 2 * room)) & cv::Rect(0, 0, head.cols, head.rows);
    cv::Mat result = head.clone();
    if (part.empty())
        return result;
    CutPart(bgr(part), head(part), band, distinct, unlike.empty() ? unlike : unlike(part)).copyTo(result(part));
    return result;
}
