// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An animated GIF that loops for ever: every frame a full picture on one
// global palette, reduced with error diffusion, each shown for its share of
// the frame rate (GIF counts in hundredths of a second, so the delays
// alternate where the rate does not divide 100). Takes 32-bit frames.

#include <cstdio>
#include <memory>
#include <vector>

#include "video/CVideoOutput.h"

class CGifVideoOutput : public CVideoOutput {
public:
    CGifVideoOutput();
    ~CGifVideoOutput() override;

    int FrameDepth(int) const override { return 32; }
    bool Create(const std::string& path) override;
    bool CreateStream(const StreamFormat& format) override;
    bool WriteFrame(int index, const uint8_t* bits, size_t size, bool keyFrame) override;
    bool Close() override;
    void Abort() override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
