// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/qt/CWaveMixerDevice.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "media/CWaveMixer.h"

namespace {
// What the output may take at once; it asks again for more.
constexpr qint64 kAvailable = 1 << 16;
} // namespace

CWaveMixerDevice::CWaveMixerDevice(CWaveMixer& mixer, QObject* parent)
    : QIODevice(parent)
    , m_mixer(mixer)
{
}

qint64 CWaveMixerDevice::bytesAvailable() const
{
    return kAvailable + QIODevice::bytesAvailable();
}

qint64 CWaveMixerDevice::readData(char* data, qint64 maxSize)
{
    const qint64 frameBytes = qint64(sizeof(int16_t)) * m_mixer.OutputChannels();
    const qint64 frames = maxSize / frameBytes;
    if (frames <= 0)
        return 0;
    // The output's buffer is byte-addressed; mix into aligned frames.
    static_assert(sizeof(int16_t) == 2);
    if (reinterpret_cast<uintptr_t>(data) % alignof(int16_t) == 0) {
        m_mixer.Pull(reinterpret_cast<int16_t*>(data), size_t(frames));
    } else {
        std::vector<int16_t> buffer(size_t(frames * m_mixer.OutputChannels()));
        m_mixer.Pull(buffer.data(), size_t(frames));
        std::memcpy(data, buffer.data(), size_t(frames * frameBytes));
    }
    return frames * frameBytes;
}

qint64 CWaveMixerDevice::writeData(const char*, qint64)
{
    return -1;
}
