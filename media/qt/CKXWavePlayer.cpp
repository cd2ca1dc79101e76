// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/qt/CKXWavePlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QWidget>

#include "media/qt/CWaveMixerDevice.h"

namespace {

// About 50 ms of output ahead of the device: short enough for clicks to
// follow the mouse, long enough not to starve between event-loop turns.
constexpr qint64 kBufferMicroseconds = 50000;

// Signed 16-bit frames at the device's own rate with one or two channels,
// else the usual CD and DVD formats.
bool ChooseFormat(const QAudioDevice& device, QAudioFormat& format)
{
    const QAudioFormat preferred = device.preferredFormat();
    QAudioFormat candidates[3];
    candidates[0].setSampleRate(preferred.sampleRate() > 0 ? preferred.sampleRate() : 44100);
    candidates[0].setChannelCount(preferred.channelCount() == 1 ? 1 : 2);
    candidates[1].setSampleRate(44100);
    candidates[1].setChannelCount(2);
    candidates[2].setSampleRate(48000);
    candidates[2].setChannelCount(2);
    for (QAudioFormat& candidate : candidates) {
        candidate.setSampleFormat(QAudioFormat::Int16);
        if (device.isFormatSupported(candidate)) {
            format = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

CKXWavePlayer::CKXWavePlayer() = default;

CKXWavePlayer::~CKXWavePlayer()
{
    Shutdown();
}

CKXWavePlayer& CKXWavePlayer::Instance()
{
    static CKXWavePlayer player;
    return player;
}

bool CKXWavePlayer::Init(QWidget* window)
{
    if (m_ready)
        return true;
    if (!window) {
        m_lastError = "no window to play sounds for";
        return false;
    }
    if (!QCoreApplication::instance()) {
        m_lastError = "no application object";
        return false;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        m_lastError = "no sound output device";
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    if (device.isNull()) {
        m_lastError = "no default sound output device";
        return false;
    }
    if (!ChooseFormat(device, format)) {
        m_lastError = "sound output \"" + device.description().toStdString() + "\" plays no 16-bit format";
        return false;
    }
    m_mixer.SetOutputFormat(format.sampleRate(), format.channelCount());
    auto sink = std::make_unique<QAudioSink>(device, format);
    sink->setBufferSize(format.bytesForDuration(kBufferMicroseconds));
    auto stream = std::make_unique<CWaveMixerDevice>(m_mixer);
    stream->open(QIODevice::ReadOnly);
    sink->start(stream.get());
    if (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
        m_lastError = "sound output \"" + device.description().toStdString() + "\" refused to start";
        sink->stop();
        return false;
    }
    m_sink = std::move(sink);
    m_device = std::move(stream);
    // The output must close while the application still exists, also for
    // the program-wide player that is destroyed after it.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_sink.get(), [this] { Shutdown(); });
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, m_sink.get(), [this] { Shutdown(); });
    // A device that goes away later makes the player not ready, so callers
    // see Play fail instead of sounds vanishing silently.
    QObject::connect(m_sink.get(), &QAudioSink::stateChanged, m_sink.get(), [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_sink && m_sink->error() != QAudio::NoError) {
            m_ready = false;
            m_lastError = "the sound output stopped with an error";
        }
    });
    m_ready = true;
    m_lastError.clear();
    return true;
}

bool CKXWavePlayer::Play(std::string_view name, bool loop, CXRFile* container)
{
    if (!m_ready) {
        m_lastError = "the sound output is not started";
        return false;
    }
    std::string error;
    bool played = m_mixer.Play(name, loop, [&]() -> std::shared_ptr<const CWaveImage> {
        auto sound = std::make_shared<CWaveImage>();
        const bool loaded = container ? CWaveImage::LoadEntry(*container, name, *sound, error)
                                      : CWaveImage::LoadFile(std::string(name), *sound, error);
        return loaded ? sound : nullptr;
    });
    if (!played)
        m_lastError = error.empty() ? "no sound name" : error;
    return played;
}

bool CKXWavePlayer::Stop(std::string_view name)
{
    return m_mixer.Stop(name);
}

bool CKXWavePlayer::StopAll()
{
    m_mixer.StopAll();
    return true;
}

void CKXWavePlayer::Shutdown()
{
    m_mixer.StopAll();
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_device.reset();
    m_ready = false;
}
