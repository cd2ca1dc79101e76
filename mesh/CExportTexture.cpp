// SPDX-License-Identifier: GPL-3.0-or-later
#include "mesh/CExportTexture.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "image/CRect.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    const uint8_t bytes[4] = { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) };
    out.insert(out.end(), bytes, bytes + 4);
}

// Length, type, data and the CRC-32 of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t length)
{
    PutU32(out, uint32_t(length));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (length)
        out.insert(out.end(), data, data + length);
    PutU32(out, uint32_t(::crc32(0L, out.data() + start, uInt(out.size() - start))));
}

int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Filters one row (3 bytes a pixel) with each of the five PNG filters and
// keeps the one whose bytes, read as signed, sum smallest: the usual
// heuristic, which lets deflate find far more repeats in a photograph.
void FilterRow(const uint8_t* row, const uint8_t* above, size_t bytes, std::vector<uint8_t>& out)
{
    static thread_local std::vector<uint8_t> trial[5];
    long best = -1;
    int bestType = 0;
    for (int type = 0; type < 5; ++type) {
        std::vector<uint8_t>& t = trial[type];
        t.resize(bytes);
        long sum = 0;
        for (size_t i = 0; i < bytes; ++i) {
            const int a = i >= 3 ? row[i - 3] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= 3 ? above[i - 3] : 0;
            const int predictor = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : Paeth(a, b, c);
            t[i] = uint8_t(row[i] - predictor);
            sum += std::abs(int(int8_t(t[i])));
        }
        if (best < 0 || sum < best) {
            best = sum;
            bestType = type;
        }
    }
    out.push_back(uint8_t(bestType));
    out.insert(out.end(), trial[bestType].begin(), trial[bestType].end());
}

} // namespace

bool CExportTexture::Set(const CKXDib* texture)
{
    m_pixels = nullptr;
    m_converted.Destroy();
    if (!texture || texture->IsEmpty())
        return false;
    if (texture->GetBitsPerPixel() == 32) {
        m_pixels = texture;
        return true;
    }
    // Cropping to the whole picture is the bitmap's own conversion to 32 bits.
    if (!m_converted.CopyFrom(*texture)
        || !m_converted.Crop(CRect { 0, 0, texture->GetWidth(), texture->GetHeight() }))
        return false;
    m_pixels = &m_converted;
    return true;
}

bool CExportTexture::EncodePng(std::vector<uint8_t>& png) const
{
    if (!m_pixels)
        return false;
    const int width = Width(), height = Height();
    const size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(height));
    std::vector<uint8_t> row(rowBytes), above(rowBytes);
    // PNG rows run from the top of the picture down.
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = Row(height - 1 - y);
        for (int x = 0; x < width; ++x, p += 4) {
            row[size_t(x) * 3] = p[2];
            row[size_t(x) * 3 + 1] = p[1];
            row[size_t(x) * 3 + 2] = p[0];
        }
        FilterRow(row.data(), y ? above.data() : nullptr, rowBytes, raw);
        row.swap(above);
    }
    uLongf packedLength = ::compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedLength);
    if (::compress2(packed.data(), &packedLength, raw.data(), uLong(raw.size()), 9) != Z_OK)
        return false;

    png.clear();
    static const uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    png.insert(png.end(), kSignature, kSignature + 8);
    // IHDR: width, height, 8 bits a channel, colour type 2 (RGB), deflate,
    // adaptive filtering, no interlace.
    std::vector<uint8_t> header;
    PutU32(header, uint32_t(width));
    PutU32(header, uint32_t(height));
    header.insert(header.end(), { 8, 2, 0, 0, 0 });
    PutChunk(png, "IHDR", header.data(), header.size());
    PutChunk(png, "IDAT", packed.data(), packedLength);
    PutChunk(png, "IEND", nullptr, 0);
    return true;
}
