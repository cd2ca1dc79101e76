// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CZipPacker.h"

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <libdeflate.h>
#include <zlib.h>

#include "container/CDeflateLibrary.h"
#include "container/PackerLimits.h"

namespace {

constexpr uint8_t kMagic1 = 0x1F;
constexpr uint8_t kMagic2 = 0x8B;
constexpr uint8_t kDeflate = 8;
constexpr uint8_t kFlagHeaderCrc = 0x02;
constexpr uint8_t kFlagExtra = 0x04;
constexpr uint8_t kFlagName = 0x08;
constexpr uint8_t kFlagComment = 0x10;
constexpr uint8_t kFlagsReserved = 0xE0;
constexpr uint8_t kSystemByte = 0x0B;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
// Deflate cannot expand data by more than this factor.
constexpr uint64_t kMaxInflateRatio = 1032;

// Reads one gzip member header; returns the offset of the deflate data or
// nothing. expected receives the size from the comment (0 without one).
std::optional<size_t> ReadHeader(const uint8_t* in, size_t length, size_t pos, uint64_t& expected)
{
    expected = 0;
    if (length - pos < 10 || in[pos] != kMagic1 || in[pos + 1] != kMagic2)
        return std::nullopt;
    const uint8_t method = in[pos + 2];
    const uint8_t flags = in[pos + 3];
    if (method != kDeflate || (flags & kFlagsReserved))
        return std::nullopt;
    pos += 10;
    if (flags & kFlagExtra) {
        if (length - pos < 2)
            return std::nullopt;
        const size_t extra = in[pos] | (in[pos + 1] << 8);
        pos += 2;
        if (length - pos < extra)
            return std::nullopt;
        pos += extra;
    }
    if (flags & kFlagName) {
        const void* zero = std::memchr(in + pos, 0, length - pos);
        if (!zero)
            return std::nullopt;
        pos = size_t(static_cast<const uint8_t*>(zero) - in) + 1;
    }
    if (flags & kFlagComment) {
        const void* zero = std::memchr(in + pos, 0, length - pos);
        if (!zero)
            return std::nullopt;
        const size_t end = size_t(static_cast<const uint8_t*>(zero) - in);
        // Only the first 80 characters count; a longer comment is no size.
        for (size_t i = pos; i < end && i < pos + CZipPacker::kMaxComment; ++i) {
            if (in[i] < '0' || in[i] > '9')
                break;
            expected = std::min<uint64_t>(expected * 10 + (in[i] - '0'), UINT64_MAX / 20);
        }
        pos = end + 1;
    }
    if (flags & kFlagHeaderCrc) {
        if (length - pos < 2)
            return std::nullopt;
        pos += 2;
    }
    return pos;
}

// Inflates one raw deflate stream from in[pos..] onto the end of out.
// Returns the offset after the deflate data or nothing.
std::optional<size_t> Inflate(const uint8_t* in, size_t length, size_t pos, std::vector<uint8_t>& out, size_t& used)
{
    z_stream zs {};
    if (inflateInit2(&zs, -kWindowBits) != Z_OK)
        return std::nullopt;
    zs.next_in = const_cast<Bytef*>(in + pos);
    zs.avail_in = uInt(std::min<size_t>(length - pos, UINT32_MAX));
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (used == out.size()) {
            if (out.size() >= PackerLimits::kMaxUnpackedSize) {
                inflateEnd(&zs);
                return std::nullopt;
            }
            const size_t grown = std::max(out.size() * 2, CZipPacker::kChunk);
            out.resize(std::min(grown, PackerLimits::kMaxUnpackedSize));
        }
        zs.next_out = out.data() + used;
        zs.avail_out = uInt(std::min<size_t>(out.size() - used, UINT32_MAX));
        const uInt before = zs.avail_out;
        rc = inflate(&zs, Z_NO_FLUSH);
        used += before - zs.avail_out;
        if (rc == Z_BUF_ERROR && zs.avail_out == 0)
            continue; // output full: grow and go on
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            return std::nullopt;
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs); // input ended inside the deflate data
            return std::nullopt;
        }
    }
    const size_t after = size_t(zs.next_in - in);
    inflateEnd(&zs);
    return after;
}

// Raw deflate of in at level into out (room bytes): by libdeflate when the
// engine is the fastest and it can be loaded, by zlib otherwise. The number of bytes written, or nothing when
// they do not fit.
std::optional<size_t> Deflate(CZipPacker::Engine engine, const uint8_t* in, size_t length, int level, uint8_t* out,
    size_t room)
{
    if (engine == CZipPacker::Engine::Fastest && CDeflateLibrary::Load()) {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
        if (!compressor)
            return std::nullopt;
        const size_t packed = libdeflate_deflate_compress(compressor, in, length, out, room);
        libdeflate_free_compressor(compressor);
        if (packed == 0)
            return std::nullopt;
        return packed;
    }
    z_stream zs {};
    if (deflateInit2(&zs, level, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    size_t fed = 0, used = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const size_t piece = std::min(CZipPacker::kChunk, length - fed);
        zs.next_in = const_cast<Bytef*>(in + fed);
        zs.avail_in = uInt(piece);
        const bool last = fed + piece == length;
        zs.next_out = out + used;
        zs.avail_out = uInt(std::min<size_t>(room - used, UINT32_MAX));
        const uInt before = zs.avail_out;
        rc = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
        fed += piece - zs.avail_in;
        used += before - zs.avail_out;
        if (rc == Z_STREAM_ERROR || (used == room && rc != Z_STREAM_END)) {
            deflateEnd(&zs);
            return std::nullopt;
        }
    }
    deflateEnd(&zs);
    return used;
}

// The member's trailer: the CRC-32 and the length of the input.
void AppendTrailer(const uint8_t* in, size_t length, uint8_t* at)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    for (size_t done = 0; done < length;) {
        const size_t n = std::min<size_t>(length - done, UINT32_MAX);
        crc = crc32(crc, in + done, uInt(n));
        done += n;
    }
    PackerLimits::AppendLE32(at, uint32_t(crc));
    PackerLimits::AppendLE32(at + 4, uint32_t(length));
}

} // namespace

std::optional<std::vector<uint8_t>> CZipPacker::Unpack(const void* block, size_t length) const
{
    if (!block || length == 0)
        return std::nullopt;
    const auto* in = static_cast<const uint8_t*>(block);
    if (length < 2 || in[0] != kMagic1 || in[1] != kMagic2)
        return std::vector<uint8_t>(in, in + length);

    std::vector<uint8_t> out;
    size_t used = 0;
    size_t pos = 0;
    // Members follow each other directly; anything after the last one that
    // is not a member (padding) is ignored.
    while (length - pos >= 2 && in[pos] == kMagic1 && in[pos + 1] == kMagic2) {
        uint64_t expected = 0;
        auto dataAt = ReadHeader(in, length, pos, expected);
        if (!dataAt)
            return std::nullopt;
        // The comment is only a hint for the first allocation; a hostile one
        // cannot ask for more than the data could inflate to.
        const uint64_t reachable = uint64_t(length - *dataAt) * kMaxInflateRatio;
        const uint64_t want = std::min({ expected, reachable, uint64_t(PackerLimits::kMaxUnpackedSize - used) });
        const size_t memberStart = used;
        out.resize(used + size_t(want));
        auto after = Inflate(in, length, *dataAt, out, used);
        if (!after || length - *after < 8)
            return std::nullopt;
        const uint32_t crc = PackerLimits::ReadLE32(in + *after);
        const uint32_t size = PackerLimits::ReadLE32(in + *after + 4);
        uLong actual = crc32(0L, Z_NULL, 0);
        for (size_t at = memberStart; at < used;) {
            const size_t n = std::min<size_t>(used - at, UINT32_MAX);
            actual = crc32(actual, out.data() + at, uInt(n));
            at += n;
        }
        if (actual != crc || uint32_t(used - memberStart) != size)
            return std::nullopt;
        pos = *after + 8;
    }
    out.resize(used);
    return out;
}

std::optional<std::vector<uint8_t>> CZipPacker::CompressToMemory(const void* data, size_t length, int level) const
{
    if (level < 0 || level > 9 || length > UINT32_MAX - 15 || (!data && length))
        return std::nullopt;
    std::vector<uint8_t> out(length + 15);
    const uint8_t header[10] = { kMagic1, kMagic2, kDeflate, kFlagComment, 0, 0, 0, 0, 0, kSystemByte };
    const std::string comment = std::to_string(length);
    const size_t headerSize = sizeof header + comment.size() + 1;
    if (headerSize + 8 > out.size())
        return std::nullopt;
    std::memcpy(out.data(), header, sizeof header);
    std::memcpy(out.data() + sizeof header, comment.c_str(), comment.size() + 1);

    const auto* in = static_cast<const uint8_t*>(data);
    const size_t limit = out.size() - 8; // room for the trailer
    const std::optional<size_t> packed = Deflate(m_engine, in, length, level, out.data() + headerSize, limit - headerSize);
    if (!packed)
        return std::nullopt; // the member does not fit
    const size_t used = headerSize + *packed;
    AppendTrailer(in, length, out.data() + used);
    out.resize(used + 8);
    return out;
}

bool CZipPacker::CompressToFile(const void* data, size_t length, const std::string& path, int level) const
{
    if (level < 0 || level > 9 || length > UINT32_MAX || (!data && length))
        return false;
    // The whole member is made in memory and written at once: deflating a
    // block in one call is much faster than feeding a stream.
    const uint8_t header[10] = { kMagic1, kMagic2, kDeflate, 0, 0, 0, 0, 0, 0, kSystemByte };
    const size_t room = compressBound(uLong(length)); // covers libdeflate's raw stream too
    std::vector<uint8_t> out(sizeof header + room + 8);
    std::memcpy(out.data(), header, sizeof header);
    const auto* in = static_cast<const uint8_t*>(data);
    const std::optional<size_t> packed = Deflate(m_engine, in, length, level, out.data() + sizeof header, room);
    if (!packed) {
        errno = ENOMEM;
        return false;
    }
    const size_t used = sizeof header + *packed;
    AppendTrailer(in, length, out.data() + used);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(out.data(), 1, used + 8, file) == used + 8;
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && flushed && closed;
}
