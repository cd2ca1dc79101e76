// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head's outline cut again at a finer size than the first cut's, in a
// band along it, against colour models of the head and the background
// learnt round each pixel from its own neighbourhood (see EdgeCut.cpp).

#include <opencv2/core.hpp>

// bgr: the photo (top-down, 8-bit BGR); head: 255 for the head, 0 for the
// background, the same size, its outline right to within band pixels.
// Returns the head cut again within that band (255 / 0) where the head's
// and the background's colours round a pixel differ by less than distinct
// (0..255 per channel), and for a front (axis: the face's middle, in
// pixels; negative for none) where the head and its mirror image about that
// axis disagree; elsewhere head as given.
cv::Mat CutNearOutline(const cv::Mat& bgr, const cv::Mat& head, int band, double distinct, double axis);
