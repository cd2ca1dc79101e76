// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One video file being written: the layer under the video writer. The file
// is created first, then its one video stream is described, then frames
// are appended in order; Close finishes the file, Abort gives up on it (the
// caller removes what was written).
//
// Frames arrive as bottom-up rows padded to 4 bytes at the depth the stream
// format's header names (8 bits with the header's palette, 16 as 5-5-5,
// 24, 32 as blue, green, red, unused).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVideoOutput {
public:
    struct StreamFormat {
        std::vector<uint8_t> header;  // 40-byte bitmap header and palette
        uint32_t compressor = 0;      // four-character code, 0 = uncompressed
        int frameRate = 15;           // frames per second
        int quality = 100;            // percent
        int keyFrameEvery = 15;       // frames, for compressors
    };

    virtual ~CVideoOutput() = default;

    // The writer for a file name: an animated GIF for ".gif", MP4 (H.264)
    // for ".mp4", WebM (VP9) for ".webm", AVI for any other name.
    static std::unique_ptr<CVideoOutput> ForFile(const std::string& fileName);

    // The depth frames should have when the user asked for this one: AVI
    // stores what was asked, the other containers take 32-bit frames.
    virtual int FrameDepth(int requestedDepth) const = 0;
    // Opens path (which must not name a directory) for writing; false when
    // it cannot be created.
    virtual bool Create(const std::string& path) = 0;
    virtual bool CreateStream(const StreamFormat& format) = 0;
    // Appends frame number index (0, 1, 2, ...); size must be the frame's
    // image size.
    virtual bool WriteFrame(int index, const uint8_t* bits, size_t size, bool keyFrame) = 0;
    // Writes what is still held back and closes the file; false when any
    // byte could not be written.
    virtual bool Close() = 0;
    // Closes the file without finishing it.
    virtual void Abort() = 0;
    // Why the last operation failed, for messages.
    const std::string& LastError() const { return m_error; }

protected:
    bool Fail(std::string why)
    {
        m_error = std::move(why);
        return false;
    }

private:
    std::string m_error;
};
