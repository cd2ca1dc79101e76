// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default sound output, playing signed 16-bit frames. It lives in a
// module of its own, libvtplus-sound.so (Qt Multimedia, and with it the
// sound server's and the network libraries, are linked there alone), loaded
// when the first output is opened: a start that plays nothing loads none of
// them.
//
// Two ways to feed it: pulled (the output reads a stream the caller gives,
// as the sound mixer does) or pushed (the caller writes frames into the
// device the output gives, as the clip player does).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QIODevice;

class CSoundOutput {
public:
    struct Format {
        int sampleRate = 44100;
        int channels = 2;
    };

    virtual ~CSoundOutput() = default;

    // Opens the default output. With exact, wanted is the only format
    // taken; without, the output's own rate with one or two channels comes
    // first, then 44100 and 48000 Hz stereo. Null with error set when the
    // module cannot be loaded, there is no output or it plays none of them.
    static std::unique_ptr<CSoundOutput> Open(const Format& wanted, bool exact, std::string& error);

    virtual Format Chosen() const = 0;
    // The output's name, for messages.
    virtual std::string Description() const = 0;

    // Starts reading frames from source (kept open by the caller) with
    // about bufferMicroseconds of sound ahead. False when it refuses.
    virtual bool StartPulling(QIODevice* source, int64_t bufferMicroseconds) = 0;
    // Starts taking frames written to the device returned (owned by the
    // output); null when it refuses.
    virtual QIODevice* StartPushing() = 0;
    // Bytes the pushed device takes now.
    virtual int64_t BytesFree() const = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    // 0 (silent) to 1 (full).
    virtual void SetVolume(double volume) = 0;
    // Called on the output's thread when it stops with an error.
    virtual void OnFailure(std::function<void()> failed) = 0;
};

extern "C" {
// The module's one entry: CSoundOutput::Open without the loading. The
// answer is owned by the caller; error (room for errorSize bytes) says why
// there is none.
CSoundOutput* vtplus_open_sound(int sampleRate, int channels, int exact, char* error, size_t errorSize);
}
