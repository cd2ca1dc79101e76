// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Video files through FFmpeg: AVI (uncompressed frames stored as they come,
// or any compressor of CVideoCompressors), MP4 with H.264 and WebM with VP9.
//
// Uncompressed AVI keeps the frame header as the stream format (palette
// included for 8 bits) and the rows bottom-up, as Windows players expect;
// every frame is a key frame. Compressed AVI streams carry the
// compressor's code as handler, a key frame every keyFrameEvery frames and
// no B-frames. The stream header's quality field holds quality x 100.

#include <memory>

#include "video/CVideoOutput.h"

class CAvVideoOutput : public CVideoOutput {
public:
    enum class Container { Avi, Mp4, WebM };

    explicit CAvVideoOutput(Container container);
    ~CAvVideoOutput() override;

    int FrameDepth(int requestedDepth) const override;
    bool Create(const std::string& path) override;
    bool CreateStream(const StreamFormat& format) override;
    bool WriteFrame(int index, const uint8_t* bits, size_t size, bool keyFrame) override;
    bool Close() override;
    void Abort() override;

private:
    struct State;
    bool Drain(bool flushing);
    bool CheckIo(const char* what);

    Container m_container;
    std::unique_ptr<State> m_state;
};
