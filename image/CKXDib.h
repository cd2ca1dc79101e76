// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one in-memory image: a bitmap header block and bottom-up pixel rows
// padded to 4 bytes, at 16, 24 or 32 bits per pixel (32-bit pixels are the
// bytes blue, green, red, alpha). Compositing, cropping and the region
// builder work on 32-bit images only.
//
// Positions of BlendRect, CopyRect, Crop and DrawLine are top-down (y = 0 is
// the top row); Blend and BlendConstant take the memory row of the source's
// bottom row. Operations return 1 on success and 0 on failure, and leave
// both images as they were when they fail.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/CAlphaRegion.h"
#include "image/CRect.h"

class CArchiveReader;
class CArchiveWriter;

class CKXDib {
public:
    // Bytes of the bitmap header (its size field) and of the block kept for
    // it; a stored header may be up to the block's size.
    static constexpr size_t kHeaderSize = 108;
    static constexpr size_t kHeaderBlockSize = 112;

    CKXDib() = default;
    CKXDib(int width, int height, int bitsPerPixel) { Create(width, height, bitsPerPixel); }
    CKXDib(const CKXDib&) = delete;
    CKXDib& operator=(const CKXDib&) = delete;
    // The moved-from image is empty.
    CKXDib(CKXDib&& other) noexcept;
    CKXDib& operator=(CKXDib&& other) noexcept;

    // Zeroed pixels. Fails (keeping the current image) for sizes that are
    // not positive, a depth other than 16, 24 or 32, or more than 2 GiB of
    // pixels; when the memory cannot be had the image ends up empty.
    int Create(int width, int height, int bitsPerPixel);
    void Destroy();
    int CopyFrom(const CKXDib& other);
    int CopyBits(const CKXDib& other);
    int Swap(CKXDib& other);
    // Any depth in, 32 bits out (16- and 24-bit pixels become opaque).
    int Crop(const CRect& rect);
    // Nearest-neighbour rescale at the same depth.
    int Resize(int width, int height);
    int Fill(uint8_t value);
    int FillValue(uint32_t value);
    int SetAlpha(uint8_t alpha);
    // True when some pixel of a 32-bit image has a non-zero alpha byte. An
    // image whose alpha bytes are all 0 carries no transparency (the form
    // most drawing leaves behind) and is written to files as opaque.
    bool HasAlphaValues() const;

    int Blend(CKXDib& destination, int x, int y) const;
    int BlendConstant(CKXDib& destination, int x, int y, uint8_t alpha) const;
    int BlendRect(CKXDib& destination, int dx, int dy, int w, int h, int sx, int sy) const;
    int CopyRect(CKXDib& destination, int dx, int dy, int w, int h, int sx, int sy) const;
    // Blends the row [x0, x1) of the top-down row y with colour | alpha << 24.
    int DrawLine(int x0, int x1, int y, uint32_t colour, uint8_t alpha);

    // The pixels whose alpha exceeds the threshold; null for an empty or
    // non-32-bit image.
    std::unique_ptr<CAlphaRegion> CreateAlphaRegion(uint8_t threshold) const;

    // A packed bitmap (a bitmap header of at least 40 bytes, its colour
    // masks or table, then the bottom-up rows) as bitmap resources hold it.
    int LoadFromResource(const void* data, size_t size);

    // Image record: always written as form 2; forms 1 and 2 are read.
    // Reading empties the image first, and throws CArchiveException on data
    // it cannot make sense of. Both clear the modified flag.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);

    int SetModified(int modified);
    int IsModified() const { return m_modified; }
    // Fails on an empty image.
    int SetBlendMode(int blend);
    int GetBlendMode() const { return m_blendMode; }

    // Pixels per logical pixel: a picture drawn for a screen of that device
    // pixel ratio. Kept in memory only (not stored); 1 unless set. Moving an
    // image carries it; Create and Destroy reset it to 1.
    void SetScale(double scale) { m_scale = scale > 0 ? scale : 1.0; }
    double GetScale() const { return m_scale; }

    bool IsEmpty() const { return !m_bits; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    int GetStride() const { return m_stride; }
    int GetImageSize() const { return m_stride * m_height; }
    uint8_t* GetBits() { return m_bits.get(); }
    const uint8_t* GetBits() const { return m_bits.get(); }
    // The 112-byte header block, null when empty.
    const uint8_t* GetHeader() const { return m_header ? m_header->data() : nullptr; }
    // Start of a memory row (0 = bottom), null outside the image.
    uint8_t* GetRow(int memoryRow);
    const uint8_t* GetRow(int memoryRow) const;

private:
    using HeaderBlock = std::array<uint8_t, kHeaderBlockSize>;
    // Pixel memory starts on a cache line, so the wide loads of the pixel
    // loops never straddle two lines at the start of a row.
    struct FreePixels {
        void operator()(uint8_t* p) const;
    };
    using PixelBlock = std::unique_ptr<uint8_t[], FreePixels>;
    // Zeroed from byte zeroFrom on: what lies before it the caller fills.
    static PixelBlock AllocPixels(size_t bytes, size_t zeroFrom = 0);
    // Create's work; the pixels are left for the caller to fill when zeroed
    // is false.
    int CreateBlock(int width, int height, int bitsPerPixel, bool zeroed);

    // Takes over a header read from a file when it describes an image we can
    // hold in no more than maxBytes of pixels; its pixels are zeroed after the
    // first `filled` bytes, which the caller copies in.
    bool Adopt(const HeaderBlock& header, size_t maxBytes, size_t filled);
    int Composite(CKXDib& destination, long long dx, long long dRow, long long w, long long h,
                  long long sx, long long sRow, int mode, uint8_t alpha) const;
    void ReadForm1(CArchiveReader& ar);
    void ReadForm2(CArchiveReader& ar);

    std::unique_ptr<HeaderBlock> m_header;
    PixelBlock m_bits;
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    int m_stride = 0;
    int m_modified = 1;
    int m_blendMode = 1;
    double m_scale = 1.0;
};
