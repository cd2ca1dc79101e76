// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The module's copy of a photo to work on: top-down 8-bit BGR at the size
// given, and that copy with a little noise of fixed seed (the colour models
// of a picture of few distinct colours are otherwise singular).

#include <opencv2/core.hpp>

#include "face/headcut/HeadCutModule.h"

cv::Mat Upright(const VtHeadCutPhoto& photo, int sw, int sh);
cv::Mat Noisy(const cv::Mat& bgr);
