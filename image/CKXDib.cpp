// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CKXDib.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "image/CMemObj.h"
#include "image/CPixelOps.h"
#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

namespace {

// Header fields (little-endian) and their offsets.
constexpr size_t kOffSize = 0;
constexpr size_t kOffWidth = 4;
constexpr size_t kOffHeight = 8;
constexpr size_t kOffPlanes = 12;
constexpr size_t kOffBitCount = 14;
constexpr size_t kOffCompression = 16;
constexpr size_t kOffSizeImage = 20;
constexpr size_t kOffXPelsPerMeter = 24;
constexpr size_t kOffYPelsPerMeter = 28;
// Count of colour-table entries, 4 bytes each, that LoadFromResource skips before the pixels.
constexpr size_t kOffClrUsed = 32;
// Colour masks of bit-field pixels: behind the oldest header form, inside
// the newer ones (alpha only from the 56-byte form on).
constexpr size_t kOffRedMask = 40;
// Red, green and blue masks at 40, 44 and 48 make the 12 bytes copied from kOffRedMask; alpha
// follows at 52.
constexpr size_t kOffAlphaMask = 52;
// The oldest header form: what a packed bitmap must at least carry.
constexpr size_t kInfoHeaderSize = 40;

constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitFields = 3;
// 72 dots per inch over 0.0254 metres per inch is about 2834.6, rounded up.
constexpr int32_t kPelsPerMeter72Dpi = 2835;

// Image record forms.
constexpr uint32_t kForm1 = 1;
// Store writes only form 2; form 1 is only read.
constexpr uint32_t kForm2 = 2;

// Row operations of Composite; any mode other than the first two blends with a constant alpha.
constexpr int kCopy = 0;
constexpr int kBlendPerPixel = 1;
constexpr int kBlendConstant = 2;

// Assembles the bytes little-endian whatever the host's byte order, matching what Put32 writes.
uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

bool SupportedDepth(long long bpp)
{
    return bpp == 16 || bpp == 24 || bpp == 32;
}

// Row stride in bytes, or -1 when the image could not be held: its pixel
// bytes must stay addressable as int.
long long StrideFor(long long width, long long height, long long bpp)
{
    if (width <= 0 || height <= 0 || !SupportedDepth(bpp) || width > INT_MAX)
        return -1;
    // Rows are padded to whole 4-byte words; e.g. 3 pixels at 24 bits are 72 bits, (72 + 31) / 32
    // = 3 words, 12 bytes.
    const long long stride = (bpp * width + 31) / 32 * 4;
    // Compared by division so that stride x height cannot overflow; keeping the product within
    // INT_MAX is what the later int and size_t casts rely on.
    if (stride > INT_MAX / height)
        return -1;
    return stride;
}

// A source rectangle's block placed on a destination, both in memory
// coordinates (column, row from the bottom), clipped so that every source
// pixel keeps its place relative to the others.
struct Block {
    long long sx, sRow, dx, dRow, w, h;
};

// A negative source or destination offset moves the other side's start by the same amount and
// shortens the block, then width and height are cut to what both images still hold; e.g. sx = -3,
// dx = 10, w = 20 becomes sx = 0, dx = 13, w = 17. False when nothing remains.
bool ClipBlock(Block& b, long long srcW, long long srcH, long long dstW, long long dstH)
{
    if (b.sx < 0) { b.dx -= b.sx; b.w += b.sx; b.sx = 0; }
    if (b.sRow < 0) { b.dRow -= b.sRow; b.h += b.sRow; b.sRow = 0; }
    if (b.dx < 0) { b.sx -= b.dx; b.w += b.dx; b.dx = 0; }
    if (b.dRow < 0) { b.sRow -= b.dRow; b.h += b.dRow; b.dRow = 0; }
    b.w = std::min({b.w, srcW - b.sx, dstW - b.dx});
    b.h = std::min({b.h, srcH - b.sRow, dstH - b.dRow});
    return b.w > 0 && b.h > 0;
}

// One pixel of a 16-bit (5-5-5) or 24-bit row as an opaque 32-bit pixel.
uint32_t ToPixel32(const uint8_t* p, int bpp)
{
    // 32-bit pixels pass through unchanged, keeping their own alpha byte.
    if (bpp == 32)
        return Get32(p);
    if (bpp == 24)
        return 0xff000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    // 16-bit pixels are read as 5-5-5, the top bit ignored.
    const uint32_t v = Get16(p);
    // E.g. r = 31 becomes 248 | 7 = 255, and r = 16 becomes 128 | 4 = 132.
    const uint32_t r = (v >> 10) & 0x1f, g = (v >> 5) & 0x1f, b = v & 0x1f;
    // Widen 5 bits to 8 so that full intensity stays full.
    return 0xff000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 3) | (g >> 2)) << 8 | ((b << 3) | (b >> 2));
}

// Allocation and release must agree on this alignment: FreePixels passes the same value to
// operator delete[].
constexpr std::align_val_t kPixelAlignment{64};

} // namespace

void CKXDib::FreePixels::operator()(uint8_t* p) const
{
    ::operator delete[](p, kPixelAlignment);
}

// Bytes below zeroFrom stay uninitialised: zeroFrom 0 clears all, zeroFrom of bytes or more clears
// nothing. The nothrow form gives an empty block instead of an exception when memory runs out.
CKXDib::PixelBlock CKXDib::AllocPixels(size_t bytes, size_t zeroFrom)
{
    // Fresh memory costs most when first touched: what a copy fills next is
    // not cleared first.
    auto* p = static_cast<uint8_t*>(::operator new[](bytes, kPixelAlignment, std::nothrow));
    if (p && zeroFrom < bytes)
        std::memset(p + zeroFrom, 0, bytes - zeroFrom);
    return PixelBlock(p);
}

// Delegates to move assignment; the source is left empty with the same flag values Destroy sets.
CKXDib::CKXDib(CKXDib&& other) noexcept
{
    *this = std::move(other);
}

CKXDib& CKXDib::operator=(CKXDib&& other) noexcept
{
    if (this != &other) {
        m_header = std::move(other.m_header);
        m_bits = std::move(other.m_bits);
        m_width = std::exchange(other.m_width, 0);
        m_height = std::exchange(other.m_height, 0);
        m_bitsPerPixel = std::exchange(other.m_bitsPerPixel, 0);
        m_stride = std::exchange(other.m_stride, 0);
        m_modified = std::exchange(other.m_modified, 1);
        m_blendMode = std::exchange(other.m_blendMode, 1);
        m_scale = std::exchange(other.m_scale, 1.0);
    }
    return *this;
}

int CKXDib::Create(int width, int height, int bitsPerPixel)
{
    return CreateBlock(width, height, bitsPerPixel, true);
}

// Invalid sizes or depths fail before anything changes, but once Destroy has run an allocation
// failure leaves the image empty. With zeroed false the pixel memory is left unset, for callers
// that overwrite every byte.
int CKXDib::CreateBlock(int width, int height, int bitsPerPixel, bool zeroed)
{
    const long long stride = StrideFor(width, height, bitsPerPixel);
    if (stride < 0)
        return 0;
    Destroy();
    auto header = std::make_unique<HeaderBlock>();
    header->fill(0);
    uint8_t* h = header->data();
    Put32(h + kOffSize, uint32_t(kHeaderSize));
    Put32(h + kOffWidth, uint32_t(width));
    Put32(h + kOffHeight, uint32_t(height)); // positive: rows bottom-up
    Put16(h + kOffPlanes, 1);
    Put16(h + kOffBitCount, uint16_t(bitsPerPixel));
    Put32(h + kOffCompression, kCompressionRgb);
    // Not padded to the stride: the stored files carry it this way.
    Put32(h + kOffSizeImage, uint32_t(uint64_t(width) * uint64_t(height) * uint64_t(bitsPerPixel / 8)));
    Put32(h + kOffXPelsPerMeter, uint32_t(kPelsPerMeter72Dpi));
    Put32(h + kOffYPelsPerMeter, uint32_t(kPelsPerMeter72Dpi));
    const size_t bytes = size_t(stride) * size_t(height);
    auto bits = AllocPixels(bytes, zeroed ? 0 : bytes);
    if (!bits)
        return 0;
    // Members change only after the allocation has succeeded.
    m_header = std::move(header);
    m_bits = std::move(bits);
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_stride = int(stride);
    return 1;
}

void CKXDib::Destroy()
{
    m_bits.reset();
    m_header.reset();
    m_width = m_height = m_bitsPerPixel = m_stride = 0;
    m_blendMode = 1;
    m_modified = 1;
    m_scale = 1.0;
}

// Unlike CreateBlock, validates and allocates before Destroy, so a rejected header leaves the
// current image untouched; the header is kept whole, masks included. maxBytes caps the allocation;
// the first filled bytes are left for the caller to overwrite and the rest is zeroed. Negative
// heights (top-down rows) fail in StrideFor.
bool CKXDib::Adopt(const HeaderBlock& header, size_t maxBytes, size_t filled)
{
    const uint8_t* h = header.data();
    const long long width = int32_t(Get32(h + kOffWidth));
    const long long height = int32_t(Get32(h + kOffHeight));
    const long long bpp = Get16(h + kOffBitCount);
    const uint32_t compression = Get32(h + kOffCompression);
    if (Get16(h + kOffPlanes) != 1 || (compression != kCompressionRgb && compression != kCompressionBitFields))
        return false;
    const long long stride = StrideFor(width, height, bpp);
    // StrideFor has kept stride x height within INT_MAX, so the product cannot overflow.
    if (stride < 0 || size_t(stride * height) > maxBytes)
        return false;
    auto bits = AllocPixels(size_t(stride * height), filled);
    if (!bits)
        return false;
    Destroy();
    m_header = std::make_unique<HeaderBlock>(header);
    m_bits = std::move(bits);
    m_width = int(width);
    m_height = int(height);
    m_bitsPerPixel = int(bpp);
    m_stride = int(stride);
    return true;
}

// Copying onto itself succeeds without work, and an empty source fails with this image unchanged.
// Size, depth, pixels and scale are carried over, while the header is rebuilt by CreateBlock
// rather than copied.
int CKXDib::CopyFrom(const CKXDib& other)
{
    if (&other == this)
        return 1;
    // Every byte is copied: nothing to clear first.
    if (other.IsEmpty() || !CreateBlock(other.m_width, other.m_height, other.m_bitsPerPixel, false))
        return 0;
    m_scale = other.m_scale;
    return CopyBits(other);
}

// Needs two non-empty images with the same pixel byte count; a copy onto itself only marks the
// image modified.
int CKXDib::CopyBits(const CKXDib& other)
{
    if (IsEmpty() || other.IsEmpty() || GetImageSize() != other.GetImageSize())
        return 0;
    if (&other != this)
        std::memcpy(m_bits.get(), other.m_bits.get(), size_t(GetImageSize()));
    m_modified = 1;
    return 1;
}

// Refuses itself and empty images. Exchanges everything but the blend mode and the modified flags,
// and both sides count as modified afterwards.
int CKXDib::Swap(CKXDib& other)
{
    if (&other == this || IsEmpty() || other.IsEmpty())
        return 0;
    std::swap(m_header, other.m_header);
    std::swap(m_bits, other.m_bits);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_bitsPerPixel, other.m_bitsPerPixel);
    std::swap(m_stride, other.m_stride);
    std::swap(m_scale, other.m_scale);
    m_modified = other.m_modified = 1;
    return 1;
}

uint8_t* CKXDib::GetRow(int memoryRow)
{
    // One bounds check serves both overloads.
    return const_cast<uint8_t*>(std::as_const(*this).GetRow(memoryRow));
}

const uint8_t* CKXDib::GetRow(int memoryRow) const
{
    // Memory rows count from the bottom of the picture; a row outside 0 to height - 1, or an empty
    // image, gives null.
    if (IsEmpty() || memoryRow < 0 || memoryRow >= m_height)
        return nullptr;
    return m_bits.get() + size_t(memoryRow) * size_t(m_stride);
}

// The rectangle is top-down, and its bottom edge becomes memory row height - top - h; e.g. height
// 100, top 10, bottom 30 gives h = 20 and rows 70 to 89. The result is always 32-bit at the full
// rectangle's size, and any part outside the image stays zero from Create.
int CKXDib::Crop(const CRect& rect)
{
    if (IsEmpty() || rect.IsEmpty())
        return 0;
    // In 64 bits: a rectangle's width may not fit an int.
    const long long w = (long long)rect.right - rect.left;
    const long long h = (long long)rect.bottom - rect.top;
    if (w > INT_MAX || h > INT_MAX)
        return 0;
    Block b{rect.left, (long long)m_height - rect.top - h, 0, 0, w, h};
    if (!ClipBlock(b, m_width, m_height, w, h))
        return 0;
    CKXDib cropped;
    if (!cropped.Create(int(w), int(h), 32))
        return 0;
    const int bytesPerPixel = m_bitsPerPixel / 8;
    for (long long row = 0; row < b.h; ++row) {
        const uint8_t* src = GetRow(int(b.sRow + row)) + b.sx * bytesPerPixel;
        uint8_t* dst = cropped.GetRow(int(b.dRow + row)) + b.dx * 4;
        if (m_bitsPerPixel == 32) {
            std::memcpy(dst, src, size_t(b.w) * 4);
        } else {
            for (long long x = 0; x < b.w; ++x)
                Put32(dst + x * 4, ToPixel32(src + x * bytesPerPixel, m_bitsPerPixel));
        }
    }
    // The swap installs the cropped pixels together with the fresh image's header and its scale of
    // 1.0; the old pixels are freed along with cropped.
    return Swap(cropped);
}

// Nearest-neighbour scaling: output row i reads source row i x height / new height, and columns
// likewise; e.g. going from 4 rows to 8, row 5 reads row 5 x 4 / 8 = 2. The depth is kept, and
// invalid sizes fail in Create with the image as it was.
int CKXDib::Resize(int width, int height)
{
    if (IsEmpty() || !SupportedDepth(m_bitsPerPixel))
        return 0;
    // Same size: succeeds without marking the image modified.
    if (width == m_width && height == m_height)
        return 1;
    CKXDib resized;
    if (!resized.Create(width, height, m_bitsPerPixel))
        return 0;
    const int bytesPerPixel = m_bitsPerPixel / 8;
    for (int i = 0; i < height; ++i) {
        const uint8_t* src = GetRow(int((long long)i * m_height / height));
        uint8_t* dst = resized.GetRow(i);
        for (int j = 0; j < width; ++j) {
            const long long sx = (long long)j * m_width / width;
            std::memcpy(dst + size_t(j) * bytesPerPixel, src + sx * bytesPerPixel, size_t(bytesPerPixel));
        }
    }
    return Swap(resized);
}

// Sets every byte, row padding included.
int CKXDib::Fill(uint8_t value)
{
    if (IsEmpty())
        return 0;
    std::memset(m_bits.get(), value, size_t(GetImageSize()));
    m_modified = 1;
    return 1;
}

int CKXDib::FillValue(uint32_t value)
{
    if (IsEmpty())
        return 0;
    // Every whole 32-bit word of the pixel memory, whatever the depth.
    CPixelOps::Best().FillValue(reinterpret_cast<uint32_t*>(m_bits.get()), size_t(GetImageSize()) / 4, value);
    m_modified = 1;
    return 1;
}

int CKXDib::SetAlpha(uint8_t alpha)
{
    if (IsEmpty() || m_bitsPerPixel != 32)
        return 0;
    // Rows of 32-bit pixels have no padding: the whole block is pixels.
    CPixelOps::Best().SetAlpha(reinterpret_cast<uint32_t*>(m_bits.get()), size_t(m_width) * m_height, alpha);
    m_modified = 1;
    return 1;
}

// Works only between two distinct 32-bit images, in memory coordinates. The block is clipped
// against both, then each row is copied or handed to BlendRow or BlendRowConstant. Only the
// destination is marked modified.
int CKXDib::Composite(CKXDib& destination, long long dx, long long dRow, long long w, long long h,
                      long long sx, long long sRow, int mode, uint8_t alpha) const
{
    if (&destination == this || IsEmpty() || destination.IsEmpty() || m_bitsPerPixel != 32
        || destination.m_bitsPerPixel != 32)
        return 0;
    Block b{sx, sRow, dx, dRow, w, h};
    if (!ClipBlock(b, m_width, m_height, destination.m_width, destination.m_height))
        return 0;
    const CPixelOps& ops = CPixelOps::Best();
    for (long long row = 0; row < b.h; ++row) {
        const auto* src = reinterpret_cast<const uint32_t*>(GetRow(int(b.sRow + row))) + b.sx;
        auto* dst = reinterpret_cast<uint32_t*>(destination.GetRow(int(b.dRow + row))) + b.dx;
        if (mode == kCopy)
            std::memcpy(dst, src, size_t(b.w) * 4);
        else if (mode == kBlendPerPixel)
            ops.BlendRow(dst, src, size_t(b.w));
        else
            ops.BlendRowConstant(dst, src, size_t(b.w), alpha);
    }
    destination.m_modified = 1;
    return 1;
}

int CKXDib::Blend(CKXDib& destination, int x, int y) const
{
    // x and y are the memory column and row, y counted from the bottom, unlike the top-down
    // BlendRect and CopyRect.
    return Composite(destination, x, y, m_width, m_height, 0, 0, kBlendPerPixel, 0);
}

int CKXDib::BlendConstant(CKXDib& destination, int x, int y, uint8_t alpha) const
{
    return Composite(destination, x, y, m_width, m_height, 0, 0, kBlendConstant, alpha);
}

// E.g. destination height 100, dy = 10, h = 20 gives memory row 70, the rectangle's bottom edge;
// the source row is converted the same way.
int CKXDib::BlendRect(CKXDib& destination, int dx, int dy, int w, int h, int sx, int sy) const
{
    // Top-down rectangles to memory rows of their bottom edges.
    return Composite(destination, dx, (long long)destination.m_height - dy - h, w, h, sx,
                     (long long)m_height - sy - h, kBlendPerPixel, 0);
}

int CKXDib::CopyRect(CKXDib& destination, int dx, int dy, int w, int h, int sx, int sy) const
{
    return Composite(destination, dx, (long long)destination.m_height - dy - h, w, h, sx,
                     (long long)m_height - sy - h, kCopy, 0);
}

// y is top-down, as for BlendRect, and x1 is exclusive; e.g. x0 = -5, x1 = 3 on a 10-pixel-wide
// image covers pixels 0 to 2. The line is a one-row image of the colour with alpha in its top
// byte, blended per pixel.
int CKXDib::DrawLine(int x0, int x1, int y, uint32_t colour, uint8_t alpha)
{
    if (IsEmpty() || m_bitsPerPixel != 32 || y < 0 || y >= m_height)
        return 0;
    // Only the part on the image is built: a line may start far outside.
    const int left = std::max(x0, 0);
    const int right = std::min(x1, m_width);
    if (right <= left)
        return 0;
    CKXDib line;
    if (!line.Create(right - left, 1, 32) || !line.FillValue(colour | uint32_t(alpha) << 24))
        return 0;
    return line.BlendRect(*this, left, y, right - left, 1, 0, 0);
}

// Scans each memory row for runs of pixels whose alpha exceeds threshold and adds each run as
// first up to but not including x, on its top-down row. Gives null for non-32-bit images and when
// memory runs out.
std::unique_ptr<CAlphaRegion> CKXDib::CreateAlphaRegion(uint8_t threshold) const
{
    if (IsEmpty() || m_bitsPerPixel != 32)
        return nullptr;
    try {
        auto region = std::make_unique<CAlphaRegion>(m_width, m_height);
        for (int i = 0; i < m_height; ++i) {
            const uint8_t* row = GetRow(i);
            const int top = m_height - i - 1;
            int x = 0;
            while (x < m_width) {
                while (x < m_width && row[size_t(x) * 4 + 3] <= threshold)
                    ++x;
                if (x == m_width)
                    break;
                const int first = x;
                while (x < m_width && row[size_t(x) * 4 + 3] > threshold)
                    ++x;
                region->AddRun(first, x, top);
                ++x; // the terminating pixel is at or below the threshold
            }
        }
        return region;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// True as soon as any alpha byte is non-zero; an image whose alpha is all zero reports false.
bool CKXDib::HasAlphaValues() const
{
    if (IsEmpty() || m_bitsPerPixel != 32)
        return false;
    for (int row = 0; row < m_height; ++row) {
        const uint8_t* p = GetRow(row);
        for (int x = 0; x < m_width; ++x)
            if (p[size_t(x) * 4 + 3])
                return true;
    }
    return false;
}

// Reads a packed bitmap: a header, masks behind the oldest header form, a colour table, then
// bottom-up pixels at 16, 24 or 32 bits. Each offset and length is checked against size before
// copying, and negative (top-down) heights are rejected.
int CKXDib::LoadFromResource(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < kInfoHeaderSize)
        return 0;
    const uint32_t headerSize = Get32(p + kOffSize);
    // The header itself must lie within the data.
    if (headerSize < kInfoHeaderSize || headerSize > size)
        return 0;
    const int32_t width = int32_t(Get32(p + kOffWidth));
    const int32_t height = int32_t(Get32(p + kOffHeight));
    const uint16_t bpp = Get16(p + kOffBitCount);
    const uint32_t compression = Get32(p + kOffCompression);
    if (compression != kCompressionRgb && compression != kCompressionBitFields)
        return 0;
    // A header longer than the oldest form but too short for the masks.
    if (compression == kCompressionBitFields && headerSize != kInfoHeaderSize && headerSize < kOffAlphaMask)
        return 0;
    // The pixels follow the colour masks (only behind the oldest header
    // form) and any colour table.
    unsigned long long offset = headerSize;
    if (compression == kCompressionBitFields && headerSize == kInfoHeaderSize)
        offset += 12;
    // 4ull keeps a huge entry count from wrapping in 32 bits.
    offset += 4ull * Get32(p + kOffClrUsed);
    const long long stride = StrideFor(width, height, bpp);
    // offset is checked against size first so that size - offset cannot wrap.
    if (stride < 0 || offset > size || (unsigned long long)(stride * height) > size - offset)
        return 0;
    if (!Create(width, height, bpp))
        return 0;
    std::memcpy(m_bits.get(), p + offset, size_t(GetImageSize()));
    // Bit-field pixels mean nothing without their masks (a 5-6-5 bitmap
    // read as 5-5-5 has its colours wrong), so they come along.
    if (compression == kCompressionBitFields) {
        // Create wrote a plain RGB header, so the compression and masks are set afterwards.
        uint8_t* h = m_header->data();
        Put32(h + kOffCompression, kCompressionBitFields);
        std::memcpy(h + kOffRedMask, p + kOffRedMask, 12);
        // The alpha mask is copied only when the header reaches past it.
        if (headerSize >= kOffAlphaMask + 4)
            std::memcpy(h + kOffAlphaMask, p + kOffAlphaMask, 4);
    }
    return 1;
}

// Form 2 layout: form number, header length (0 for an empty image), header bytes, pixel byte
// count, pixel bytes. Storing clears the modified flag.
void CKXDib::Store(CArchiveWriter& ar)
{
    ar.WriteDword(kForm2);
    if (IsEmpty()) {
        ar.WriteInt(0);
    } else {
        ar.WriteDword(uint32_t(kHeaderSize));
        ar.WriteBytes(m_header->data(), kHeaderSize);
        ar.WriteDword(uint32_t(GetImageSize()));
        ar.WriteBytes(m_bits.get(), size_t(GetImageSize()));
    }
    m_modified = 0;
}

// Starts from Destroy, so a skipped or rejected record, or an exception from the reader, leaves
// the image empty.
void CKXDib::Load(CArchiveReader& ar)
{
    Destroy();
    const uint32_t form = ar.ReadDword();
    if (form == kForm2)
        ReadForm2(ar);
    else if (form == kForm1)
        ReadForm1(ar);
    // Any other form is an empty image: older writers put such a number
    // alone for an image without content. Should it have been followed by
    // bytes after all, what the caller reads next fails on them.
    m_modified = 0;
}

// A header length of 0 is an empty image. A shorter header is zero-padded in the block, and the
// pixel count is read and required before any allocation.
void CKXDib::ReadForm2(CArchiveReader& ar)
{
    const uint32_t headerLength = ar.ReadDword();
    if (headerLength == 0)
        return;
    if (headerLength > kHeaderBlockSize)
        throw CArchiveException(CArchiveException::Cause::BadData,
                                "image record: header of " + std::to_string(headerLength) + " bytes (at most "
                                    + std::to_string(kHeaderBlockSize) + ")");
    HeaderBlock header{};
    ar.ReadBytes(header.data(), headerLength);
    const uint32_t pixelSize = ar.ReadDword();
    ar.Require(pixelSize);
    // The pixel memory may be no larger than what is left of the file, so a
    // forged header cannot make us allocate more than we were given.
    if (!Adopt(header, ar.Remaining(), pixelSize)) {
        // Skipping keeps the reader at the next record even when the header is rejected.
        ar.Skip(pixelSize);
        return;
    }
    // Surplus pixel bytes are skipped; if the record holds fewer than the image needs, Adopt has
    // already zeroed the rest.
    const size_t copied = std::min<size_t>(pixelSize, size_t(GetImageSize()));
    ar.ReadBytes(m_bits.get(), copied);
    ar.Skip(pixelSize - copied);
}

void CKXDib::ReadForm1(CArchiveReader& ar)
{
    // Both objects are read before anything is checked, so the reader always ends past the pixel
    // object. Because remaining is taken before that object is read, the object counts toward the
    // allowance.
    const std::shared_ptr<CMemObj> header = ar.ReadObjectOf<CMemObj>();
    const size_t remaining = ar.Remaining();
    const std::shared_ptr<CMemObj> pixels = ar.ReadObjectOf<CMemObj>();
    // The header must reach at least through the bit count at offset 14.
    if (!header || header->Size() < kOffBitCount + 2)
        return;
    const uint8_t* h = header->Data();
    const int32_t width = int32_t(Get32(h + kOffWidth));
    const int32_t height = int32_t(Get32(h + kOffHeight));
    const uint16_t bpp = Get16(h + kOffBitCount);
    const long long stride = StrideFor(width, height, bpp);
    // Create zeroes the pixels, so a short pixel block leaves the rest zero.
    if (stride < 0 || size_t(stride * height) > remaining || !Create(width, height, bpp))
        return;
    // An empty pixel block has no memory at all: nothing to copy.
    if (pixels && pixels->Data() && pixels->Size() > 0)
        std::memcpy(m_bits.get(), pixels->Data(), std::min<size_t>(pixels->Size(), size_t(GetImageSize())));
}

// Returns the previous value.
int CKXDib::SetModified(int modified)
{
    return std::exchange(m_modified, modified);
}

// Fails on an empty image; Destroy and moves reset the mode to 1.
int CKXDib::SetBlendMode(int blend)
{
    if (IsEmpty())
        return 0;
    m_blendMode = blend;
    return 1;
}
