// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the renderer needs of the window it draws for: the size of its
// client area in pixels of the picture (device pixels on a high-density
// screen), where that area lies in the parent window (the background is cut
// from the parent's skin there), and a way to show a finished frame. The 3D
// window implements it; tests and command-line tools use their own.

#include <cstddef>
#include <cstdint>

#include "image/CRect.h"

// A finished frame as the renderer keeps it: 32-bit pixels (blue, green,
// red, unused), rows top-down, valid until the next frame begins.
struct RasterFrame {
    const uint8_t* topRow = nullptr;
    ptrdiff_t pitch = 0;  // bytes from a row to the one below
    int width = 0;
    int height = 0;
    // The part that may differ from the frame presented before (all of it
    // the first time; empty when the picture did not change).
    CRect changed;
};

class CRenderWindow {
public:
    virtual ~CRenderWindow() = default;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The client area in the parent's client coordinates.
    virtual CRect RectInParent() const = 0;
    // Shows the frame (client size); called by EndFrame and Present.
    virtual void PresentFrame(const RasterFrame& frame) = 0;
};
