// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface sound player: up to four sounds at once, each in a channel
// named after its resource ("WAV_..."), from a resource container's raw
// entries or, without a container, from WAVE files. One player serves the
// whole program (Instance); more may be made, as the tests do.
//
// Init opens the default sound output; without one the player is not
// ready, every Play returns false and nothing blocks. The caller then
// switches the "PlaySound" setting off.

#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <string_view>

#include "media/CWaveMixer.h"

class CXRFile;
class CSoundOutput;
class CWaveMixerDevice;
class QWidget;

class CKXWavePlayer {
public:
    CKXWavePlayer();
    ~CKXWavePlayer();
    CKXWavePlayer(const CKXWavePlayer&) = delete;
    CKXWavePlayer& operator=(const CKXWavePlayer&) = delete;

    // The program's player, made on first use.
    static CKXWavePlayer& Instance();

    // Starts the sound output for the main window. False when no window is
    // given, no output device exists or it refuses to start (LastError says
    // which). Needs the application object.
    bool Init(QWidget* window);
    bool IsReady() const { return m_ready; }
    // Init for window at the first Play or EnsureStarted instead of now: a
    // run that plays nothing loads no sound output. When that start fails,
    // failed hears why (once).
    void StartOnFirstUse(QWidget* window, std::function<void(const std::string& why)> failed);
    // Makes a start StartOnFirstUse put off now; whether the player is ready.
    bool EnsureStarted();

    // Plays the sound called name, looping or once. With a container the
    // name is a raw entry holding a stored WAVE image; without one it is a
    // WAVE file path. A sound already in a channel (letter case ignored)
    // restarts from its beginning there. False when not ready or the sound
    // cannot be loaded.
    bool Play(std::string_view name, bool loop, CXRFile* container);
    // Stops the named sound where it is; false when it is not loaded.
    bool Stop(std::string_view name);
    // Stops and unloads every sound; always true.
    bool StopAll();
    // Unloads every sound and closes the output; the player is no longer ready.
    void Shutdown();

    // Attenuation in hundredths of a decibel (0 = full, -10000 = silent)
    // given to sounds loaded from now on.
    void SetVolume(int hundredthsDb) { m_mixer.SetVolume(hundredthsDb); }
    int GetVolume() const { return m_mixer.Volume(); }

    // Why the last Init or load failed.
    const std::string& LastError() const { return m_lastError; }
    // The channels, to look at what plays.
    const CWaveMixer& Mixer() const { return m_mixer; }

private:
    CWaveMixer m_mixer;
    std::unique_ptr<CWaveMixerDevice> m_device;
    std::unique_ptr<CSoundOutput> m_sink;
    bool m_ready = false;
    std::string m_lastError;
    QPointer<QWidget> m_pendingWindow;
    std::function<void(const std::string&)> m_onStartFailed;
};
