// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short clip with sound: AVI holding MJPG video and 16-bit PCM audio,
// written through FFmpeg with bit-exact flags so the same frames and
// samples give the same file. Frames are 32-bit bitmaps (bottom-up rows,
// blue, green, red, alpha), all of the size given to Open.

#include <cstdint>
#include <memory>
#include <string>

class CKXDib;

class CClipWriter {
public:
    CClipWriter();
    ~CClipWriter();

    // quality: 2 (best) to 31, the JPEG quantiser.
    bool Open(const std::string& path, int width, int height, int frameRate, int quality, int sampleRate);
    // Appends one video frame and the samples (mono) that play during it.
    bool WriteFrame(const CKXDib& frame, const int16_t* samples, int sampleCount);
    bool Close();
    const std::string& LastError() const { return m_error; }

private:
    struct State;
    bool Fail(const std::string& why);
    bool Send(struct AVCodecContext* codec, struct AVStream* stream, struct AVFrame* frame);

    std::unique_ptr<State> m_state;
    std::string m_error;
};
