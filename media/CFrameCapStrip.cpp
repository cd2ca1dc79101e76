// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/CFrameCapStrip.h"

#include <cstring>

#include "video/CImgGenAvi.h"
#include "video/CVideoFrameFormat.h"

CFrameCapStrip::CFrameCapStrip() = default;
CFrameCapStrip::~CFrameCapStrip() = default;

void CFrameCapStrip::Discard()
{
    // Returns the strip to its empty state: no reader, nothing loaded, index 0, and no thumbnails.
    if (m_reader)
        m_reader->Close();
    m_reader.reset();
    m_loaded = false;
    m_index = 0;
    for (CKXDib& t : m_thumbs)
        t.Destroy();
}

bool CFrameCapStrip::Load(const std::string& path)
{
    Discard();
    m_reader = std::make_unique<CImgGenAvi>();
    m_reader->SetSource(path);
    // The file must hold at least kFrames frames; any beyond that are ignored.
    if (!m_reader->Open() || m_reader->GetFrameCount() < kFrames) {
        Discard();
        return false;
    }
    m_loaded = true; // ReadFrame needs it
    for (int i = 0; i < kFrames; ++i) {
        CKXDib frame;
        // Each of the first kFrames frames is decoded and shrunk to a kThumbSide square. A single
        // failure discards all of them.
        if (!ReadFrame(i, frame) || !frame.Resize(kThumbSide, kThumbSide)) {
            Discard();
            return false;
        }
        m_thumbs[size_t(i)] = std::move(frame);
    }
    m_index = 0;
    return true;
}

void CFrameCapStrip::StepLeft()
{
    if (CanStepLeft())
        --m_index;
}

void CFrameCapStrip::StepRight()
{
    if (CanStepRight())
        ++m_index;
}

// The pointer stays valid until the next Load or Discard.
const CKXDib* CFrameCapStrip::Thumbnail(int i) const
{
    if (!m_loaded || i < 0 || i >= kFrames)
        return nullptr;
    return &m_thumbs[size_t(i)];
}

bool CFrameCapStrip::ReadFrame(int i, CKXDib& frame)
{
    // Each call seeks before reading, so frames can be read in any order.
    if (!m_loaded || i < 0 || i >= kFrames || !m_reader->SeekFrame(i))
        return false;
    const uint8_t* packed = m_reader->ReadFrame();
    const int bits = m_reader->GetBitCount();
    const int w = m_reader->GetWidth(), h = m_reader->GetHeight();
    if (!packed || (bits != 24 && bits != 32))
        return false;
    CKXDib image;
    if (!image.Create(w, h, 32))
        return false;
    // The packed frame begins with a header of kHeaderSize bytes, followed by rows of Stride bytes
    // each, padding included.
    const uint8_t* pixels = packed + CVideoFrameFormat::kHeaderSize;
    const size_t stride = CVideoFrameFormat::Stride(w, bits);
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = pixels + size_t(row) * stride;
        uint8_t* dst = image.GetRow(row);
        if (bits == 32) {
            std::memcpy(dst, src, size_t(w) * 4);
        } else {
            // A 24-bit pixel keeps its three colour bytes and gains an opaque fourth byte.
            for (int x = 0; x < w; ++x) {
                std::memcpy(dst + 4 * x, src + 3 * x, 3);
                dst[4 * x + 3] = 255;
            }
        }
    }
    // Also makes 32-bit source frames opaque, whatever their fourth byte held.
    image.SetAlpha(255);
    frame = std::move(image);
    return true;
}
