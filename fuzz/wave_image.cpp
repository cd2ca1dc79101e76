// SPDX-License-Identifier: GPL-3.0-or-later
// WAVE parsing on arbitrary bytes; a sound that parses is then mixed,
// looping, at a rate of its own choosing, so the resampler meets whatever
// rates and lengths the parser lets through.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/CWaveImage.h"
#include "media/CWaveMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto sound = std::make_shared<CWaveImage>();
    std::string error;
    if (!CWaveImage::Parse(data, size, *sound, error))
        return 0;
    const int rates[] = { 8000, 44100, 96000 };
    CWaveMixer mixer(rates[size % 3], 1 + int(size % 2));
    mixer.Play("WAV_FUZZ", true, [&] { return sound; });
    mixer.Play("WAV_ONCE", false, [&] { return sound; });
    std::vector<int16_t> out(2 * 1024);
    mixer.Pull(out.data(), 1024);
    return 0;
}
