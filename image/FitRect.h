// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Letter-boxing for thumbnails and previews.

#include "image/CRect.h"

// The largest rectangle of the source's proportions that fits the frame,
// centred in it, relative to the frame's own origin. A source without height
// (or without width) gives the empty rectangle.
CRect FitRect(const CRect& source, const CRect& frame);
