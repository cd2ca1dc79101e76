// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the renderer needs of the window it draws for: the size of its
// client area, where that area lies in the parent window (the background
// is cut from the parent's skin there), and a way to show a finished frame.
// The 3D window implements it; tests and command-line tools use their own.

#include "image/CRect.h"

class CKXDib;

class CRenderWindow {
public:
    virtual ~CRenderWindow() = default;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The client area in the parent's client coordinates.
    virtual CRect RectInParent() const = 0;
    // Shows the frame (32 bits, client size); called by EndFrame and Present.
    virtual void PresentFrame(const CKXDib& frame) = 0;
};
