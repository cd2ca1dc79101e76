// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a video clip through FFmpeg: the first video stream as upright
// 32-bit pictures with their times, and the first audio stream (if any) as
// 16-bit stereo samples at 44,100 Hz. Damaged or truncated files end early
// or fail to open; reading never waits on anything but the file.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class CClipDecoder {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    CClipDecoder();
    ~CClipDecoder();
    CClipDecoder(const CClipDecoder&) = delete;
    CClipDecoder& operator=(const CClipDecoder&) = delete;

    // False when the file cannot be read or has no video stream.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const;

    QSize NaturalSize() const;
    // From the file's header, else the time of the last frame read so far; 0 unknown.
    int64_t DurationMs() const;
    bool HasAudio() const;

    // Decodes up to the next picture. Samples decoded on the way are
    // appended to audio (16-bit stereo, 44,100 Hz). False at the end of the
    // clip or when nothing more can be decoded.
    bool NextFrame(QImage& frame, int64_t& timeMs, QByteArray& audio);
    // Goes to the picture at or just before timeMs and decodes it; audio
    // restarts from there. False when the clip cannot seek.
    bool SeekMs(int64_t timeMs, QImage& frame, int64_t& frameTimeMs);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
