// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A render window that exists only as a size: the renderer draws into its
// back buffer and nothing is shown. For off-screen frames (thumbnails,
// command-line renders, video export, benchmarks).

#include "render/CRenderWindow.h"

class COffscreenWindow : public CRenderWindow {
public:
    COffscreenWindow(int width, int height) : m_width(width), m_height(height) {}
    int ClientWidth() const override { return m_width; }
    int ClientHeight() const override { return m_height; }
    CRect RectInParent() const override { return CRect { 0, 0, m_width, m_height }; }
    void PresentFrame(const RasterFrame&) override {}

private:
    int m_width, m_height;
};
