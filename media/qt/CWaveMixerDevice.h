// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mixer as an endless read-only stream of 16-bit frames, pulled by the
// sound output; silence while nothing plays.

#include <QIODevice>

class CWaveMixer;

class CWaveMixerDevice : public QIODevice {
public:
    // The mixer must outlive the device.
    explicit CWaveMixerDevice(CWaveMixer& mixer, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    CWaveMixer& m_mixer;
};
