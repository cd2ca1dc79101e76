// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A source of pictures read frame by frame: a video file for the frame
// capture to read back. Every operation of this base does nothing and
// answers 0, false or null; CImgGenAvi is the one real source.

#include <cstdint>
#include <string>

class CImageGenerator {
public:
    virtual ~CImageGenerator() = default;
    // Names the source (for files, the path); closes what was open.
    virtual void SetSource(const std::string& /*source*/) {}
    virtual bool Open() { return false; }
    virtual bool Close() { return false; }
    virtual long GetFrameCount() { return 0; }
    // Length in milliseconds.
    virtual long GetDuration() { return 0; }
    virtual int GetFrameRate() { return 0; }
    virtual uint8_t GetBitCount() { return 0; }
    virtual uint16_t GetWidth() { return 0; }
    virtual uint16_t GetHeight() { return 0; }
    virtual bool SeekFrame(long /*index*/) { return false; }
    virtual bool SeekTime(long /*milliseconds*/) { return false; }
    // The current frame as a packed bitmap (40-byte header, palette,
    // bottom-up rows), valid until the next call; null on failure.
    virtual const uint8_t* ReadFrame() { return nullptr; }
};
