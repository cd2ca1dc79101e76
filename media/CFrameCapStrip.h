// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frames of a burst file as the capture dialog steps through them: a
// thumbnail of 82 x 82 for each, the current index, and each frame again
// at full size on demand.

#include <array>
#include <memory>
#include <string>

#include "image/CKXDib.h"

class CImgGenAvi;

class CFrameCapStrip {
public:
    static constexpr int kFrames = 15;
    static constexpr int kThumbSide = 82;

    CFrameCapStrip();
    ~CFrameCapStrip();

    // Reads the burst file's first 15 frames. False (and nothing loaded)
    // when the file does not open or any frame cannot be read.
    bool Load(const std::string& path);
    void Discard();
    bool IsLoaded() const { return m_loaded; }

    int Index() const { return m_index; }
    bool CanStepLeft() const { return m_loaded && m_index > 0; }
    bool CanStepRight() const { return m_loaded && m_index < kFrames - 1; }
    void StepLeft();
    void StepRight();
    // Frame i's thumbnail; null outside 0..14 or when nothing is loaded.
    const CKXDib* Thumbnail(int i) const;
    // Frame i at full size, read again from the file (32 bits).
    bool ReadFrame(int i, CKXDib& frame);

private:
    std::unique_ptr<CImgGenAvi> m_reader;
    bool m_loaded = false;
    int m_index = 0;
    std::array<CKXDib, kFrames> m_thumbs;
};
