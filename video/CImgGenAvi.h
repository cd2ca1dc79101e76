// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frames of an AVI file (any codec FFmpeg decodes) or a FLIC animation
// (".fli", ".flc", by the last four characters of the name, any case).
//
// Open scans the file's packets once: the frame count is the number of
// video packets, and each packet's key-frame flag tells where decoding may
// start when seeking. Frames come out at the stream's own depth where we
// can give it (8 bits with the file's palette, 16 as 5-5-5, 24, 32) and at
// 24 bits otherwise; GetBitCount tells which. Times use the stream's frame
// rate: frame i starts at i x 1000 / rate milliseconds.

#include <memory>
#include <vector>

#include "video/CImageGenerator.h"

class CImgGenAvi : public CImageGenerator {
public:
    // The longest file name accepted (a Windows path).
    static constexpr size_t kMaxPath = 259;

    CImgGenAvi();
    ~CImgGenAvi() override;

    void SetSource(const std::string& source) override;
    bool Open() override;
    bool Close() override;
    long GetFrameCount() override { return m_frameCount; }
    long GetDuration() override;
    int GetFrameRate() override;
    uint8_t GetBitCount() override { return uint8_t(m_bitCount); }
    uint16_t GetWidth() override { return uint16_t(m_width); }
    uint16_t GetHeight() override { return uint16_t(m_height); }
    // Below the frame count the frame becomes current; otherwise the last
    // frame does and the answer is false.
    bool SeekFrame(long index) override;
    bool SeekTime(long milliseconds) override;
    const uint8_t* ReadFrame() override;

    long GetCurrentFrame() const { return m_current; }
    int GetPaletteSize() const { return m_paletteSize; }
    // Bytes of the packed bitmap ReadFrame returns.
    size_t GetFrameBufferSize() const { return m_buffer.size(); }
    // Why Open or ReadFrame failed.
    const std::string& LastError() const { return m_error; }

private:
    struct Decoder;
    bool Fail(std::string why);
    bool OpenDemuxer();
    bool PositionAt(long target);
    bool DecodeUntil(long target);
    bool Convert(const struct AVFrame* frame);

    std::string m_fileName;
    bool m_flic = false;
    std::unique_ptr<Decoder> m_decoder;
    long m_frameCount = 0;
    long m_current = 0;
    int m_width = 0, m_height = 0, m_bitCount = 0;
    int m_paletteSize = 0;
    std::vector<uint8_t> m_buffer;
    std::string m_error;
};
