// SPDX-License-Identifier: GPL-3.0-or-later
// wavgen: synthesises the interface sounds into 22,050 Hz 16-bit mono PCM
// WAVE files and writes the manifest fragment that stores them unpacked.
//
//   wavgen OUTPUT_FOLDER
//
// Every sound is built from a few partials and a filtered noise burst under
// an envelope, then scaled so its peak sits at -18 dBFS. The noise comes
// from a fixed-seed generator, so the same program writes the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The rate sets each buffer's length in samples and the rate fields of the WAVE header.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
// 10^(-18/20): the peak every sound is scaled to.
constexpr double kPeak = 0.12589254117941673; // -18 dBFS

using Samples = std::vector<double>;

// A linear congruential generator whose 32-bit arithmetic wraps, so the same state always gives
// the same sequence on every platform.
struct Noise {
    // AddNoise mixes a per-sound seed into this starting state, so each burst gets a sequence of
    // its own.
    uint32_t state = 0x2545F491u;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits lie in [0, 2^24); dividing by 2^23 and subtracting one maps them to [-1,
        // 1).
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

Samples Silence(double seconds)
{
    // The length is rounded to whole samples: 0.045 s is 992.25, giving 992.
    return Samples(size_t(std::lround(seconds * kRate)), 0.0);
}

// A tone gliding from f0 to f1 Hz, with an attack and an exponential decay.
void AddTone(Samples& s, double start, double seconds, double f0, double f1, double level, double attack, double decay)
{
    // Start and length are truncated to samples, and the loop also stops at the buffer's end, so a
    // tone that runs past it is cut.
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(seconds * kRate);
    double phase = 0;
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // The frequency glides linearly over the tone; adding it into a running phase, rather than
        // taking sin(2πft), avoids jumps as it changes.
        const double f = f0 + (f1 - f0) * (t / seconds);
        phase += 2 * kPi * f / kRate;
        // The level rises linearly to full over the attack time while decaying by e every decay
        // seconds.
        const double env = std::min(1.0, t / attack) * std::exp(-t / decay);
        // A short fade at the end keeps the cut silent.
        const double tail = std::min(1.0, double(count - i) / (0.004 * kRate));
        s[first + i] += level * env * tail * std::sin(phase);
    }
}

// Noise through a one-pole low-pass (cutoff in Hz) under the same envelope;
// a rising or falling cutoff makes a whoosh.
void AddNoise(Samples& s, double start, double seconds, double cut0, double cut1, double level, double attack, double decay, uint32_t seed)
{
    Noise noise;
    noise.state ^= seed;
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(seconds * kRate);
    double y = 0;
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        const double t = double(i) / kRate;
        const double cut = cut0 + (cut1 - cut0) * (t / seconds);
        // One-pole coefficient a = 1 - exp(-2π·cut/rate): at 5000 Hz the exponent is 1.425, so a
        // is about 0.76, and y moves 76% of the way toward each new sample.
        const double a = 1 - std::exp(-2 * kPi * cut / kRate);
        y += a * (noise.Next() - y);
        const double env = std::min(1.0, t / attack) * std::exp(-t / decay);
        const double tail = std::min(1.0, double(count - i) / (0.004 * kRate));
        s[first + i] += level * env * tail * y;
    }
}

bool WriteWave(const std::string& path, Samples s)
{
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    // The loudest sample is scaled to kPeak; an all-zero sound gets scale 0 and stays silent, with
    // no division by zero.
    const double scale = peak > 0 ? kPeak / peak : 0;
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = int16_t(std::lround(s[i] * scale * 32767.0));
    auto u32 = [](std::string& out, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out += char((v >> (8 * k)) & 0xFF);
    };
    auto u16 = [](std::string& out, uint16_t v) {
        out += char(v & 0xFF);
        out += char(v >> 8);
    };
    const uint32_t dataBytes = uint32_t(pcm.size() * 2);
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk, 8 for
    // the data header, then the samples.
    u32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    u32(out, 16);
    u16(out, 1); // PCM
    u16(out, 1); // mono
    u32(out, kRate);
    // Byte rate is rate x 2, and the block align that follows is 2, both because each mono sample
    // takes two bytes.
    u32(out, kRate * 2);
    u16(out, 2);
    u16(out, 16);
    out += "data";
    u32(out, dataBytes);
    for (int16_t v : pcm)
        u16(out, uint16_t(v));
    // The file is truncated; the result is the stream's state after the write, so a file that
    // would not open also gives false.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    return bool(file);
}

// name becomes both the file name and the manifest entry; use is the manifest's comment line; make
// builds the samples when main asks.
struct Sound {
    const char* name;
    const char* use;
    std::function<Samples()> make;
};

// Two or three notes of a soft bell, one after another.
Samples Chime(const std::vector<double>& notes, double step, double ring)
{
    // The buffer lasts until the last note has rung: with three notes 0.11 s apart and a 0.33 s
    // ring, 0.55 s.
    Samples s = Silence(step * double(notes.size() - 1) + ring);
    for (size_t i = 0; i < notes.size(); ++i) {
        // Each note sounds its pitch plus the octave above at a quarter of the level, which decays
        // twice as fast.
        AddTone(s, step * double(i), ring, notes[i], notes[i], 1.0, 0.004, ring / 4);
        AddTone(s, step * double(i), ring, notes[i] * 2.0, notes[i] * 2.0, 0.25, 0.002, ring / 8);
    }
    return s;
}

const std::vector<Sound>& Sounds()
{
    // Each sound is a recipe run only when main writes its file; the noise seeds differ per sound.
    static const std::vector<Sound> sounds = {
        { "WAV_CLICK", "a button's completed click", [] {
             Samples s = Silence(0.045);
             // A short falling tone plus a brief noise tick.
             AddTone(s, 0, 0.045, 1800, 1400, 1.0, 0.0008, 0.008);
             AddNoise(s, 0, 0.02, 5000, 3000, 0.5, 0.0005, 0.004, 1);
             return s;
         } },
        { "WAV_TOGGLE", "a toggle button changing state", [] {
             Samples s = Silence(0.09);
             AddTone(s, 0, 0.04, 1500, 1300, 1.0, 0.0008, 0.007);
             AddTone(s, 0.045, 0.045, 2000, 1800, 0.8, 0.0008, 0.007);
             return s;
         } },
        { "WAV_POP", "a label or picture clicked", [] {
             Samples s = Silence(0.07);
             AddTone(s, 0, 0.07, 700, 350, 1.0, 0.002, 0.018);
             return s;
         } },
        { "WAV_SLIDER_GRAB", "a slider's knob grabbed", [] {
             Samples s = Silence(0.035);
             AddTone(s, 0, 0.035, 900, 800, 1.0, 0.001, 0.008);
             return s;
         } },
        { "WAV_SLIDER_RELEASE", "a slider's knob released", [] {
             Samples s = Silence(0.035);
             AddTone(s, 0, 0.035, 1200, 1300, 1.0, 0.001, 0.008);
             return s;
         } },
        { "WAV_MENU_POPUP", "a menu opening", [] {
             Samples s = Silence(0.09);
             AddTone(s, 0, 0.09, 420, 840, 1.0, 0.004, 0.03);
             AddNoise(s, 0, 0.06, 800, 2500, 0.3, 0.01, 0.02, 2);
             return s;
         } },
        { "WAV_HELP_POPUP", "a tooltip or help appearing", [] { return Chime({ 1318.5 }, 0.0, 0.14); } },
        { "WAV_MAXIMIZE", "the window restored from the task bar", [] { return Chime({ 659.3, 987.8 }, 0.09, 0.3); } },
        { "WAV_DLG_OPEN", "a dialog or message box opening", [] { return Chime({ 880.0, 1108.7 }, 0.07, 0.22); } },
        { "WAV_ERROR", "an error message opening", [] { return Chime({ 392.0, 329.6 }, 0.1, 0.25); } },
        { "WAV_PROGRESS", "the progress display's loop", [] {
             Samples s = Silence(0.4);
             AddTone(s, 0, 0.1, 660, 660, 1.0, 0.003, 0.03);
             AddTone(s, 0.2, 0.1, 880, 880, 0.7, 0.003, 0.03);
             return s;
         } },
        { "WAV_END", "a long operation finished", [] { return Chime({ 523.3, 659.3, 784.0 }, 0.11, 0.33); } },
        { "WAV_SHUTTER", "a keyframe stored or a photo taken", [] {
             Samples s = Silence(0.12);
             AddNoise(s, 0, 0.05, 6000, 2000, 1.0, 0.001, 0.012, 3);
             AddNoise(s, 0.06, 0.06, 4000, 1500, 0.7, 0.001, 0.015, 4);
             return s;
         } },
        { "WAV_WHOOSH", "a room transition", [] {
             Samples s = Silence(0.55);
             // A long attack and a cutoff rising from 300 to 3500 Hz make the noise swell and
             // brighten.
             AddNoise(s, 0, 0.55, 300, 3500, 1.0, 0.18, 0.2, 5);
             return s;
         } },
    };
    return sounds;
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted; anything else is a usage error with exit status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: wavgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::string manifest = "# Interface sounds, written by wavgen; stored unpacked for the player.\n";
    for (const Sound& sound : Sounds()) {
        const std::string file = std::string(sound.name) + ".wav";
        // The first file that cannot be written stops the run before the manifest is written; the
        // files already written are left as they are.
        if (!WriteWave(folder + "/" + file, sound.make())) {
            std::fprintf(stderr, "wavgen: %s/%s cannot be written\n", folder.c_str(), file.c_str());
            return 1;
        }
        // Each sound adds a comment line with its use and a "raw" line naming its file.
        manifest += "# " + std::string(sound.use) + "\nraw " + sound.name + " stored file=" + file + "\n";
    }
    std::ofstream out(folder + "/manifest.txt", std::ios::binary | std::ios::trunc);
    out << manifest;
    // The status reflects the manifest stream: 1 when it could not be opened or written.
    return out ? 0 : 1;
}
