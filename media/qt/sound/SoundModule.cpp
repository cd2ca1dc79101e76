// SPDX-License-Identifier: GPL-3.0-or-later
// The module libvtplus-sound.so: the default sound output through Qt
// Multimedia, behind CSoundOutput.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <cstdio>
#include <memory>
#include <utility>

#include "media/qt/CSoundOutput.h"

namespace {

// Signed 16-bit samples, the one sample format every output here plays.
QAudioFormat Frames(int sampleRate, int channels)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// The wanted format, or the device's own rate with one or two channels,
// then the usual CD and DVD formats.
bool ChooseFormat(const QAudioDevice& device, int sampleRate, int channels, bool exact, QAudioFormat& format)
{
    // With exact only the wanted format is tried, and the answer is whether the device supports
    // it.
    if (exact) {
        format = Frames(sampleRate, channels);
        return device.isFormatSupported(format);
    }
    const QAudioFormat preferred = device.preferredFormat();
    // Tried in order: the device's preferred rate (44100 when it reports none), mono only when it
    // prefers mono and otherwise stereo, then 44100 and 48000 Hz stereo. A device preferring 48000
    // Hz with six channels is first tried at 48000 Hz stereo.
    const QAudioFormat candidates[] = { Frames(preferred.sampleRate() > 0 ? preferred.sampleRate() : 44100,
                                               preferred.channelCount() == 1 ? 1 : 2),
                                        Frames(44100, 2), Frames(48000, 2) };
    for (const QAudioFormat& candidate : candidates) {
        if (device.isFormatSupported(candidate)) {
            format = candidate;
            return true;
        }
    }
    return false;
}

class CQtSoundOutput : public CSoundOutput {
public:
    CQtSoundOutput(const QAudioDevice& device, const QAudioFormat& format)
        : m_description(device.description().toStdString())
        , m_format(format)
        , m_sink(device, format)
    {
        // Runs the failure callback only when the sink stops with an error; a Stop with no error
        // does not call it. The sink as context object ends the connection with it.
        QObject::connect(&m_sink, &QAudioSink::stateChanged, &m_sink, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_sink.error() != QAudio::NoError && m_failed)
                m_failed();
        });
    }

    Format Chosen() const override { return { m_format.sampleRate(), m_format.channelCount() }; }
    std::string Description() const override { return m_description; }

    bool StartPulling(QIODevice* source, int64_t bufferMicroseconds) override
    {
        // The buffer is sized from time: 50000 microseconds at 48000 Hz stereo 16-bit is 2400
        // frames of 4 bytes, 9600 bytes.
        m_sink.setBufferSize(m_format.bytesForDuration(bufferMicroseconds));
        m_sink.start(source);
        // Started only when the sink reports no error and has not fallen back to stopped.
        return m_sink.error() == QAudio::NoError && m_sink.state() != QAudio::StoppedState;
    }
    QIODevice* StartPushing() override
    {
        // start() without a source hands back the sink's own push device, which stays owned by the
        // sink.
        QIODevice* device = m_sink.start();
        return device && m_sink.error() == QAudio::NoError ? device : nullptr;
    }
    int64_t BytesFree() const override { return m_sink.bytesFree(); }
    void Suspend() override { m_sink.suspend(); }
    void Resume() override { m_sink.resume(); }
    void Stop() override { m_sink.stop(); }
    void SetVolume(double volume) override { m_sink.setVolume(volume); }
    void OnFailure(std::function<void()> failed) override { m_failed = std::move(failed); }

private:
    std::string m_description;
    QAudioFormat m_format;
    QAudioSink m_sink;
    std::function<void()> m_failed;
};

// snprintf cuts the text to fit and terminates it; a null or zero-sized buffer gets nothing.
void Say(char* error, size_t size, const std::string& text)
{
    if (error && size)
        std::snprintf(error, size, "%s", text.c_str());
}

} // namespace

// Checks in order: any output at all, a default output, then a 16-bit format it plays. Ownership
// of the result passes to the caller.
extern "C" CSoundOutput* vtplus_open_sound(int sampleRate, int channels, int exact, char* error, size_t errorSize)
{
    if (QMediaDevices::audioOutputs().isEmpty()) {
        Say(error, errorSize, "no sound output device");
        return nullptr;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        Say(error, errorSize, "no default sound output device");
        return nullptr;
    }
    QAudioFormat format;
    if (!ChooseFormat(device, sampleRate, channels, exact != 0, format)) {
        Say(error, errorSize, "sound output \"" + device.description().toStdString() + "\" plays no 16-bit format");
        return nullptr;
    }
    return std::make_unique<CQtSoundOutput>(device, format).release();
}
