// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/qt/CKXWavePlayer.h"

#include <utility>

#include <QCoreApplication>
#include <QWidget>

#include "media/qt/CSoundOutput.h"
#include "media/qt/CWaveMixerDevice.h"

// About 50 ms of output ahead of the device: short enough for clicks to
// follow the mouse, long enough not to starve between event-loop turns.
static constexpr int64_t kBufferMicroseconds = 50000;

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
    std::string error;
    std::unique_ptr<CSoundOutput> sink = CSoundOutput::Open({}, false, error);
    if (!sink) {
        m_lastError = error;
        return false;
    }
    const CSoundOutput::Format format = sink->Chosen();
    m_mixer.SetOutputFormat(format.sampleRate, format.channels);
    auto stream = std::make_unique<CWaveMixerDevice>(m_mixer);
    stream->open(QIODevice::ReadOnly);
    if (!sink->StartPulling(stream.get(), kBufferMicroseconds)) {
        m_lastError = "sound output \"" + sink->Description() + "\" refused to start";
        sink->Stop();
        return false;
    }
    m_sink = std::move(sink);
    m_device = std::move(stream);
    // The output must close while the application still exists, also for
    // the program-wide player that is destroyed after it.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_device.get(), [this] { Shutdown(); });
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, m_device.get(), [this] { Shutdown(); });
    // A device that goes away later makes the player not ready, so callers
    // see Play fail instead of sounds vanishing silently.
    m_sink->OnFailure([this] {
        m_ready = false;
        m_lastError = "the sound output stopped with an error";
    });
    m_ready = true;
    m_lastError.clear();
    return true;
}

void CKXWavePlayer::StartOnFirstUse(QWidget* window, std::function<void(const std::string& why)> failed)
{
    m_pendingWindow = window;
    m_onStartFailed = std::move(failed);
}

bool CKXWavePlayer::EnsureStarted()
{
    if (m_ready || !m_pendingWindow)
        return m_ready;
    QWidget* window = m_pendingWindow;
    m_pendingWindow = nullptr;
    const auto failed = std::exchange(m_onStartFailed, nullptr);
    if (Init(window))
        return true;
    if (failed)
        failed(m_lastError);
    return false;
}

bool CKXWavePlayer::Play(std::string_view name, bool loop, CXRFile* container)
{
    const bool pending = m_pendingWindow;
    if (!EnsureStarted()) {
        // A start put off until now says why it failed.
        if (!pending)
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
    m_pendingWindow = nullptr;
    m_onStartFailed = nullptr;
    m_mixer.StopAll();
    if (m_sink) {
        m_sink->Stop();
        m_sink.reset();
    }
    m_device.reset();
    m_ready = false;
}
