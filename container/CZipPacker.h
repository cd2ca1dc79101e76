// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// gzip packer (packer numbers 6 to 15): raw deflate by libdeflate (zlib
// when libdeflate is missing), inflate by zlib.
//
// In memory it writes one gzip member whose comment holds the unpacked
// length in decimal, which the unpacker uses to size its output; to a file
// it writes a plain gzip file of one member without a comment.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CZipPacker {
public:
    // Which library deflates: the fastest at hand (libdeflate, zlib when
    // it is missing), or zlib always.
    enum class Engine { Fastest, Zlib };

    explicit CZipPacker(Engine engine = Engine::Fastest) : m_engine(engine) {}

    static constexpr size_t kChunk = 16384;
    static constexpr size_t kMaxComment = 80;

    // The unpacked bytes of one or more gzip members in a row. Input that
    // does not start with the gzip magic comes back unchanged. Nothing on an
    // empty input, a refused header (method other than 8, reserved flags),
    // damaged deflate data, a CRC-32 or length that does not match, or
    // output beyond PackerLimits.
    std::optional<std::vector<uint8_t>> Unpack(const void* block, size_t length) const;

    // One gzip member with the length comment, at level 0..9. Nothing when
    // it does not fit in length + 15 bytes (incompressible small inputs) or
    // the level is out of range.
    std::optional<std::vector<uint8_t>> CompressToMemory(const void* data, size_t length, int level) const;

    // A gzip file at level 0..9. False on a file that cannot be created, a
    // short write or a failing close (a partly written file remains), with
    // errno telling why.
    bool CompressToFile(const void* data, size_t length, const std::string& path, int level) const;

private:
    Engine m_engine;
};
