// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/CWaveImage.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/CFileFailure.h"
#include "base/CInputFile.h"
#include "container/CPackerSet.h"
#include "container/CXRFile.h"

namespace {

// Bytes 4 to 7 of the RIFF header hold the form size; Parse never reads them and only compares
// "RIFF" at offset 0 and "WAVE" at offset 8.
constexpr size_t kRiffHeaderSize = 12;  // "RIFF", size, "WAVE"
// Each chunk starts with this header, and its size counts the body only, not these 8 bytes and not
// the pad byte.
constexpr size_t kChunkHeaderSize = 8;  // identifier, size
constexpr uint32_t kPcmFormatMinSize = 16;
constexpr uint16_t kFormatPcm = 1;

// RIFF stores numbers little-endian, and these helpers read them byte by byte so alignment does
// not matter; for example, 44 AC 00 00 reads as 44100.
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A chunk identifier fit for a message: unprintable bytes become '?'.
std::string Fourcc(const uint8_t* p)
{
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i)
        if (p[i] >= 0x20 && p[i] < 0x7F)
            s[i] = char(p[i]);
    return s;
}

// Fields of a PCM "fmt " body at offsets 0, 2, 4, 12 and 14; the byte rate at offset 8 is not
// kept.
struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Runs its checks in order and stops at the first failure, which fills error. A format that passes
// has blockAlign 1 or 2 for 8 bits and 2 or 4 for 16 bits, never 0, so Parse may divide by it. For
// example, stereo at 16 bits needs 2 * 16 / 8 = 4.
bool CheckFormat(const Format& f, std::string& error)
{
    if (f.tag != kFormatPcm) {
        error = "format tag " + std::to_string(f.tag) + " is not PCM (1)";
        return false;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = std::to_string(f.channels) + " channels; only mono and stereo are played";
        return false;
    }
    if (f.bits != 8 && f.bits != 16) {
        error = std::to_string(f.bits) + " bits per sample; only 8 and 16 are played";
        return false;
    }
    if (f.rate < uint32_t(CWaveImage::kMinRate) || f.rate > uint32_t(CWaveImage::kMaxRate)) {
        error = "sample rate " + std::to_string(f.rate) + " Hz is outside " + std::to_string(CWaveImage::kMinRate) +
            ".." + std::to_string(CWaveImage::kMaxRate);
        return false;
    }
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block alignment " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
            " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

} // namespace

// Drops a trailing partial frame, so 7 samples in stereo become 6. With 0 channels nothing is cut,
// and Frames() then reports 0.
CWaveImage::CWaveImage(int sampleRate, int channels, std::vector<int16_t> samples)
    : m_rate(sampleRate)
    , m_channels(channels)
    , m_samples(std::move(samples))
{
    // A partial frame at the end could never be played.
    if (m_channels > 0)
        m_samples.resize(m_samples.size() - m_samples.size() % m_channels);
}

bool CWaveImage::Parse(const uint8_t* bytes, size_t size, CWaveImage& image, std::string& error)
{
    if (!bytes || size < kRiffHeaderSize) {
        error = "only " + std::to_string(size) + " bytes, too short for a RIFF header";
        return false;
    }
    if (std::memcmp(bytes, "RIFF", 4) != 0) {
        error = "does not begin with \"RIFF\"";
        return false;
    }
    if (std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        error = "RIFF form \"" + Fourcc(bytes + 8) + "\" is not \"WAVE\"";
        return false;
    }
    // The RIFF size is not trusted: the walk is bounded by the bytes at hand.
    Format format;
    bool haveFormat = false;
    size_t pos = kRiffHeaderSize;
    for (;;) {
        // The subtraction comes before the comparison, so it cannot wrap. pos never passes size
        // here because each body is checked to fit and the pad byte is skipped only while bytes
        // remain.
        if (size - pos < kChunkHeaderSize) {
            error = haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk";
            return false;
        }
        const uint8_t* header = bytes + pos;
        const uint32_t chunkSize = Dword(header + 4);
        pos += kChunkHeaderSize;
        if (chunkSize > size - pos) {
            error = "chunk \"" + Fourcc(header) + "\" at offset " + std::to_string(pos - kChunkHeaderSize) + " claims " +
                std::to_string(chunkSize) + " bytes but only " + std::to_string(size - pos) + " remain";
            return false;
        }
        const uint8_t* body = bytes + pos;
        // A later "fmt " chunk overwrites an earlier one; only the last one before "data" is used.
        if (std::memcmp(header, "fmt ", 4) == 0) {
            // PCM needs the bits per sample at bytes 14-15.
            if (chunkSize < kPcmFormatMinSize) {
                error = "\"fmt \" chunk of " + std::to_string(chunkSize) + " bytes is shorter than " +
                    std::to_string(kPcmFormatMinSize);
                return false;
            }
            format.tag = Word(body);
            format.channels = Word(body + 2);
            format.rate = Dword(body + 4);
            format.blockAlign = Word(body + 12);
            format.bits = Word(body + 14);
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) {
                error = "\"data\" chunk comes before any \"fmt \" chunk";
                return false;
            }
            if (!CheckFormat(format, error))
                return false;
            // For example, a 1001-byte chunk in 16-bit stereo (blockAlign 4) gives 250 frames, and
            // the last byte is ignored. Because frames * blockAlign <= chunkSize, the loops below
            // stay inside the body.
            const size_t frames = chunkSize / format.blockAlign;
            if (frames == 0) {
                error = "\"data\" chunk of " + std::to_string(chunkSize) + " bytes holds no complete sample frame";
                return false;
            }
            std::vector<int16_t> samples(frames * format.channels);
            // 8-bit WAVE samples are unsigned, with silence at 128: byte 0 becomes -32768, 128
            // becomes 0 and 255 becomes 32512.
            if (format.bits == 8) {
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = int16_t((int(body[i]) - 128) * 256);
            } else {
                // 16-bit samples are signed little-endian; the cast restores the sign, so FF FF
                // becomes -1.
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = int16_t(Word(body + 2 * i));
            }
            // image is assigned only here, after every check has passed, so each failure path
            // leaves the caller's image untouched.
            image = CWaveImage(int(format.rate), format.channels, std::move(samples));
            image.m_sourceBits = format.bits;
            return true;
        }
        // Chunks are padded to an even length; a missing pad at the very end is forgiven.
        pos += chunkSize;
        if ((chunkSize & 1) && pos < size)
            ++pos;
    }
}

bool CWaveImage::LoadFile(const std::string& path, CWaveImage& image, std::string& error)
{
    std::vector<uint8_t> bytes;
    // A nonzero result is a failure, and the last recorded file failure's text is used as it
    // stands.
    if (CInputFile::Read(path, kMaxFileSize, bytes) != 0) {
        error = CFileFailure::Last().Text();
        return false;
    }
    if (!Parse(bytes.data(), bytes.size(), image, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool CWaveImage::LoadEntry(CXRFile& container, std::string_view name, CWaveImage& image, std::string& error)
{
    const uint8_t* bytes = nullptr;
    uint32_t packer = 0;
    uint32_t size = 0;
    // GetRaw reports the entry's bytes in place together with its packer; only bytes stored with
    // kStored are plain WAVE bytes that Parse can read.
    const int rc = container.GetRaw(name, bytes, packer, size);
    if (rc != CXRFile::Ok) {
        error = "sound \"" + std::string(name) + "\" is not in the container (result " + std::to_string(rc) + ")";
        return false;
    }
    if (packer != CPackerSet::kStored) {
        error = "sound \"" + std::string(name) + "\" is packed with packer " + std::to_string(packer) +
            "; sounds must be stored";
        return false;
    }
    if (!Parse(bytes, size, image, error)) {
        error = "sound \"" + std::string(name) + "\": " + error;
        return false;
    }
    return true;
}
