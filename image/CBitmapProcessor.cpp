// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CBitmapProcessor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>

#include "image/CFixedPalette.h"
#include "image/CKXDib.h"
#include "image/CPixelOps.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292;
constexpr double kByteScale = 0.003921569; // 1 / 255

// Header fields read by the depth conversion.
constexpr size_t kOffCompression = 16;
// The colour masks follow the 40-byte info header.
constexpr size_t kOffRedMask = 40;
constexpr size_t kOffGreenMask = 44;
constexpr size_t kOffBlueMask = 48;
constexpr uint32_t kCompressionBitFields = 3;

uint32_t SwapRedBlue(uint32_t v)
{
    // Keeps alpha and green and exchanges bytes 0 and 2, so 0x11223344 becomes 0x11443322;
    // applying it twice gives the value back.
    return (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
}

bool NoTurn(double angle)
{
    // Any multiple of 360 in either direction counts as no turn: -720 gives fmod(720, 360) = 0.
    return std::fmod(std::fabs(angle), 360.0) < 0.00000000001;
}

uint32_t Get32(const uint8_t* p)
{
    // Little-endian, whatever the host's byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Channels of a pixel of a 16-, 24- or 32-bit row: blue, green, red, alpha.
using Channels = std::array<int, 4>;

int Widen5(uint32_t c)
{
    // Widens a 5-bit channel to 8 bits by repeating its top bits in the low three: 31 gives 248 |
    // 7 = 255, 16 gives 128 | 4 = 132, 0 stays 0.
    return int((c << 3) | (c >> 2));
}

template <int Bpp>
Channels LoadPixel(const uint8_t* row, int x)
{
    // Channels come back in memory order: blue, green, red, alpha. A 24-bit pixel gets alpha 0,
    // and a 16-bit pixel is read as 5-5-5 (blue in bits 0-4) with bit 15 ignored.
    if constexpr (Bpp == 32) {
        const uint8_t* p = row + size_t(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    } else if constexpr (Bpp == 24) {
        const uint8_t* p = row + size_t(x) * 3;
        return {p[0], p[1], p[2], 0};
    } else {
        const uint8_t* p = row + size_t(x) * 2;
        const uint32_t v = uint32_t(p[0] | p[1] << 8);
        return {Widen5(v & 0x1f), Widen5(v >> 5 & 0x1f), Widen5(v >> 10 & 0x1f), 0};
    }
}

template <int Bpp>
void StorePixel(uint8_t* row, int x, const Channels& c)
{
    // Channels must lie in 0..255. A 24-bit store drops alpha; a 16-bit store keeps the top 5 bits
    // of each channel and leaves bit 15 clear.
    if constexpr (Bpp == 32) {
        uint8_t* p = row + size_t(x) * 4;
        for (int k = 0; k < 4; ++k)
            p[k] = uint8_t(c[size_t(k)]);
    } else if constexpr (Bpp == 24) {
        uint8_t* p = row + size_t(x) * 3;
        for (int k = 0; k < 3; ++k)
            p[k] = uint8_t(c[size_t(k)]);
    } else {
        uint8_t* p = row + size_t(x) * 2;
        const uint32_t v = uint32_t(c[0] >> 3) | uint32_t(c[1] >> 3) << 5 | uint32_t(c[2] >> 3) << 10;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }
}

// The 1 2 1 / 2 4 2 / 1 2 1 mean of three rows by three columns of the
// source for every destination pixel.
template <int Bpp>
void ResampleInto(const CKXDib& source, CKXDib& out)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int w = out.GetWidth(), h = out.GetHeight();
    // fx and fy are source pixels per destination pixel: 100 source columns into 50 give fx = 2.
    const double fx = double(sw) / w, fy = double(sh) / h;
    // Three source columns per destination column. At the left and right
    // ends the third column is the nearest one inside the row.
    std::vector<std::array<int, 3>> columns(size_t(w), std::array<int, 3>{});
    for (int i = 0; i < w; ++i) {
        const double pos = i * fx;
        // The three columns start about fx before the scaled position. With fx = 2, column i = 5
        // has pos 10 and base 8, so it reads columns 8, 9 and 10, while i = 0 reads 0, 1 and 2.
        const int base = pos - fx < 0 ? int(pos) : int(std::floor(pos - fx));
        for (int k = 0; k < 3; ++k)
            columns[size_t(i)][size_t(k)] = std::clamp(base + k, 0, sw - 1);
    }
    constexpr int kWeights[3] = {1, 2, 1};
    for (int j = 0; j < h; ++j) {
        const double mid = j * fy;
        // Rows are memory rows. With fy = 2 and j = 0, mid is 0, so below falls back to middle (0)
        // and above is row 2.
        const int middle = std::min(int(mid), sh - 1);
        // A row outside the image counts as the middle row once more.
        const int below = mid - fy > 0 ? int(mid - fy) : middle;
        const int aboveRow = int(std::floor(mid + fy));
        const int above = aboveRow < sh ? aboveRow : middle;
        const uint8_t* rows[3] = {source.GetRow(below), source.GetRow(middle), source.GetRow(above)};
        uint8_t* dst = out.GetRow(j);
        for (int i = 0; i < w; ++i) {
            Channels sum{};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    const Channels p = LoadPixel<Bpp>(rows[r], columns[size_t(i)][size_t(c)]);
                    const int weight = kWeights[r] * kWeights[c];
                    for (int k = 0; k < 4; ++k)
                        sum[size_t(k)] += weight * p[size_t(k)];
                }
            // The weights sum to 16 (four corners of 1, four edges of 2, centre 4), so this is the
            // weighted mean, truncated.
            for (int& s : sum)
                s /= 16;
            StorePixel<Bpp>(dst, i, sum);
        }
    }
}

// Reads pixels of any supported depth as red, green, blue, alpha bytes.
class PixelReader {
public:
    explicit PixelReader(const CKXDib& image)
        : m_bpp(image.GetBitsPerPixel())
    {
        const uint8_t* header = image.GetHeader();
        // Masks from the header are honoured only for 16-bit images with bit-field compression;
        // every other 16-bit image is read as 5-5-5.
        m_bitFields = m_bpp == 16 && Get32(header + kOffCompression) == kCompressionBitFields;
        if (m_bitFields) {
            m_masks = {Get32(header + kOffRedMask), Get32(header + kOffGreenMask), Get32(header + kOffBlueMask)};
        } else {
            m_masks = {0x7c00, 0x03e0, 0x001f}; // 5-5-5
        }
    }

    void Read(const uint8_t* row, int x, uint8_t rgba[4]) const
    {
        if (m_bpp == 32) {
            const uint8_t* p = row + size_t(x) * 4;
            // Both 32-bit and 24-bit pixels are stored as blue, green, red; 24-bit pixels come out
            // opaque.
            rgba[0] = p[2], rgba[1] = p[1], rgba[2] = p[0], rgba[3] = p[3];
        } else if (m_bpp == 24) {
            const uint8_t* p = row + size_t(x) * 3;
            rgba[0] = p[2], rgba[1] = p[1], rgba[2] = p[0], rgba[3] = 255;
        } else {
            const uint8_t* p = row + size_t(x) * 2;
            const uint32_t v = uint32_t(p[0] | p[1] << 8);
            for (int c = 0; c < 3; ++c)
                rgba[c] = Channel(v, m_masks[size_t(c)]);
            rgba[3] = 255;
        }
    }

private:
    // The bits of one mask moved to the top of a byte.
    static uint8_t Channel(uint32_t v, uint32_t mask)
    {
        // A zero mask returns 0 before countr_zero, which would give 32 for it. For mask 0x07e0 (6
        // bits) the value is shifted down 5 and up 2; a mask wider than 8 bits keeps its top 8
        // bits.
        if (mask == 0)
            return 0;
        const uint32_t value = (v & mask) >> std::countr_zero(mask);
        const int bits = std::popcount(mask);
        return uint8_t(bits <= 8 ? value << (8 - bits) : value >> (bits - 8));
    }

    int m_bpp;
    bool m_bitFields = false;
    std::array<uint32_t, 3> m_masks{};
};

} // namespace

bool CBitmapProcessor::Is32(const CKXDib& image)
{
    return !image.IsEmpty() && image.GetBitsPerPixel() == 32;
}

bool CBitmapProcessor::Inside(const CKXDib& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight();
}

// Memory rows are bottom-up, so top-down y maps to height - 1 - y: with height 10, y = 0 is memory
// row 9.
uint32_t* CBitmapProcessor::Row32(CKXDib& image, int y)
{
    return reinterpret_cast<uint32_t*>(image.GetRow(image.GetHeight() - 1 - y));
}

const uint32_t* CBitmapProcessor::Row32(const CKXDib& image, int y)
{
    return reinterpret_cast<const uint32_t*>(image.GetRow(image.GetHeight() - 1 - y));
}

uint32_t CBitmapProcessor::GetPixelQuad(const CKXDib& image, int x, int y) const
{
    // A failure gives 0, the same as a black pixel with alpha 0.
    if (!Is32(image) || !Inside(image, x, y))
        return 0;
    return Row32(image, y)[x];
}

uint32_t CBitmapProcessor::GetPixelColor(const CKXDib& image, int x, int y) const
{
    return SwapRedBlue(GetPixelQuad(image, x, y));
}

int CBitmapProcessor::SetPixelQuad(CKXDib& image, int x, int y, uint32_t quad) const
{
    if (!Is32(image) || !Inside(image, x, y))
        return 0;
    Row32(image, y)[x] = quad;
    image.SetModified(1);
    return 1;
}

int CBitmapProcessor::SetPixelColor(CKXDib& image, int x, int y, uint32_t colour) const
{
    return SetPixelQuad(image, x, y, SwapRedBlue(colour));
}

uint32_t CBitmapProcessor::GetTexel(const CKXDib& image, float u, float v) const
{
    if (!Is32(image))
        return 0;
    // With width 5, u = 0.5 gives column 2 and u = 1 gives column 4. Any u above 1 or below 0
    // leaves the image, for example 1.3 gives floor(5.2) = 5. The row indexes memory rows
    // directly.
    const double column = std::floor(double(image.GetWidth() - 1) * u);
    const double row = std::floor(double(image.GetHeight() - 1) * v);
    // Written so that a NaN fails too.
    if (!(column >= 0 && column < image.GetWidth() && row >= 0 && row < image.GetHeight()))
        return 0;
    const uint32_t quad = reinterpret_cast<const uint32_t*>(image.GetRow(int(row)))[int(column)];
    // After the swap red is the low byte; the mask drops alpha.
    return SwapRedBlue(quad) & 0xffffff;
}

int CBitmapProcessor::ReadRow(const CKXDib& image, void* buffer, int y, size_t bytes) const
{
    // A null buffer returns at once, untouched.
    if (!buffer)
        return 0;
    if (image.IsEmpty() || y < 0 || y >= image.GetHeight() || bytes > size_t(image.GetStride())) {
        // The caller's whole buffer is zeroed, even when bytes exceeds the row.
        std::memset(buffer, 0, bytes);
        return 0;
    }
    // Only the first bytes of the row are copied, padding included if bytes reaches the stride.
    std::memcpy(buffer, image.GetRow(image.GetHeight() - 1 - y), bytes);
    return 1;
}

int CBitmapProcessor::WriteRow(CKXDib& image, const void* buffer, int y, size_t bytes) const
{
    if (!buffer || image.IsEmpty() || y < 0 || y >= image.GetHeight() || bytes > size_t(image.GetStride()))
        return 0;
    std::memcpy(image.GetRow(image.GetHeight() - 1 - y), buffer, bytes);
    image.SetModified(1);
    return 1;
}

int CBitmapProcessor::ReplaceColor(CKXDib& image, uint32_t colour, uint32_t value) const
{
    if (!Is32(image))
        return 0;
    // Only the low 24 bits are matched, so alpha is ignored in the match, but value replaces the
    // whole pixel, alpha included.
    const uint32_t key = colour & 0xffffff;
    for (int y = 0; y < image.GetHeight(); ++y) {
        uint32_t* row = Row32(image, y);
        for (int x = 0; x < image.GetWidth(); ++x)
            if ((row[x] & 0xffffff) == key)
                row[x] = value;
    }
    // The image is marked modified even when no pixel matched.
    image.SetModified(1);
    return 1;
}

int CBitmapProcessor::Mirror(CKXDib& image) const
{
    if (!Is32(image))
        return 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        uint32_t* row = Row32(image, y);
        // Each row is reversed on its own, so the order in which rows are visited does not matter.
        std::reverse(row, row + image.GetWidth());
    }
    image.SetModified(1);
    return 1;
}

int CBitmapProcessor::ApplyGamma(CKXDib& image, float gamma) const
{
    if (!Is32(image))
        return 0;
    // Written so that a NaN gamma also takes this path: the image is left unchanged but the call
    // succeeds.
    if (!(gamma > 1.01f))
        return 1;
    std::array<uint8_t, 256> table{};
    // For gamma 2.2 the entry for 128 is round(255 * 0.502^0.4545) = round(186.4) = 186; 0 and 255
    // map to themselves.
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = uint8_t(std::lround(255.0 * std::pow(c / 255.0, 1.0 / gamma)));
    for (int y = 0; y < image.GetHeight(); ++y) {
        // Every row is treated alike, so memory rows are walked directly. The fourth byte (alpha)
        // is left as it is.
        uint8_t* p = image.GetRow(y);
        for (int x = 0; x < image.GetWidth(); ++x, p += 4)
            for (int k = 0; k < 3; ++k)
                p[k] = table[p[k]];
    }
    image.SetModified(1);
    return 1;
}

void CBitmapProcessor::RgbToHsv(int red, int green, int blue, double& hue, double& saturation, double& value)
{
    // Example: 200, 100, 0 has red as the maximum and delta 200/255, so hue = (100/255) /
    // (200/255) * 60 = 30, saturation 1 and value about 0.784.
    const double r = red * kByteScale, g = green * kByteScale, b = blue * kByteScale;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    value = max;
    saturation = max > 0 ? (max - min) / max : 0;
    // Grays, black included, have max equal to min and get hue -1.
    if (saturation == 0) {
        hue = -1;
        return;
    }
    const double delta = max - min;
    if (r == max)
        hue = (g - b) / delta;
    else if (g == max)
        hue = 2 + (b - r) / delta;
    else
        hue = 4 + (r - g) / delta;
    hue *= 60;
    // A negative result appears when red is the maximum and green is below blue: 255, 0, 128 gives
    // about -30.1, which becomes 329.9.
    if (hue < 0)
        hue += 360;
}

void CBitmapProcessor::HsvToRgb(double hue, double saturation, double value, int& red, int& green, int& blue)
{
    // Each channel is clamped to [0, 1] before it is scaled and rounded.
    auto byte = [](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    if (hue < 0 || saturation == 0 || !std::isfinite(hue)) {
        red = green = blue = byte(value);
        return;
    }
    if (hue >= 360)
        hue = std::fmod(hue, 360.0);
    const double h = hue / 60;
    // Continuing the example 30, 1, 0.784: h = 0.5 falls in sector 0 with f = 0.5, p = 0 and t =
    // 0.392, which gives red 200, green 100, blue 0.
    const int sector = std::min(int(h), 5);
    const double f = h - sector;
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    double r, g, b;
    switch (sector) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
    }
    red = byte(r);
    green = byte(g);
    blue = byte(b);
}

int CBitmapProcessor::Rotate(const CKXDib& source, CKXDib& destination, double angle, uint32_t fill,
                             bool smooth) const
{
    if (!Is32(source) || !std::isfinite(angle))
        return 0;
    // Any multiple of 360 degrees becomes a plain copy, whose result is returned. Nothing is
    // copied when both arguments are the same object.
    if (NoTurn(angle))
        return &source == &destination ? 1 : destination.CopyFrom(source);
    const int w = source.GetWidth(), h = source.GetHeight();
    // All results go to a separate image that replaces the destination only at the end, so the
    // destination may be the source.
    CKXDib out;
    if (!out.Create(w, h, 32))
        return 0;
    // The negative angle maps each destination pixel back to its position in the source.
    const double a = -angle * kDegreesToRadians;
    const double cosA = std::cos(a), sinA = std::sin(a);
    // The centre is that of the pixel at the integer halves.
    const double cx = w / 2, cy = h / 2;
    for (int y = 0; y < h; ++y) { // memory rows
        auto* dst = reinterpret_cast<uint32_t*>(out.GetRow(y));
        for (int x = 0; x < w; ++x) {
            const double sx = cx + (x - cx) * cosA - (y - cy) * sinA;
            const double sy = cy + (x - cx) * sinA + (y - cy) * cosA;
            // So sx < w - 1 and sy < h - 1 inside: the right and upper
            // neighbours of the interpolation are always in the image.
            if (sx < 0 || sy < 0 || std::lround(sx + 0.5) >= w || std::lround(sy + 0.5) >= h) {
                dst[x] = fill;
                continue;
            }
            if (!smooth) {
                // Nearest neighbour: both coordinates lie below width - 1 and height - 1 here, so
                // the rounded indices stay inside.
                dst[x] = reinterpret_cast<const uint32_t*>(source.GetRow(int(std::lround(sy))))[std::lround(sx)];
                continue;
            }
            // sx and sy are not negative here, so truncation equals floor.
            const int x0 = int(sx), y0 = int(sy);
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            const double fx = sx - x0, fy = sy - y0;
            const auto* lower = reinterpret_cast<const uint32_t*>(source.GetRow(y0));
            const auto* upper = reinterpret_cast<const uint32_t*>(source.GetRow(y1));
            const uint32_t p[4] = {lower[x0], lower[x1], upper[x0], upper[x1]};
            if (std::any_of(p, p + 4, IsMask)) {
                dst[x] = kMaskQuad;
                continue;
            }
            // The four weights sum to 1. With fx = 0.25 and fy = 0, a channel of 0 beside one of
            // 100 gives 25.
            const double weight[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            uint32_t value = 0;
            // All four bytes, alpha included, are interpolated separately.
            for (int shift = 0; shift < 32; shift += 8) {
                double c = 0;
                for (int k = 0; k < 4; ++k)
                    c += weight[k] * double(p[k] >> shift & 0xff);
                // The min guards against a rounded sum just above 255.
                value |= uint32_t(std::min(std::lround(c), 255L)) << shift;
            }
            dst[x] = value;
        }
    }
    destination = std::move(out);
    return 1;
}

int CBitmapProcessor::Resample(CKXDib& image, int width, int height) const
{
    const int bpp = image.GetBitsPerPixel();
    if (image.IsEmpty() || width <= 0 || height <= 0 || (bpp != 16 && bpp != 24 && bpp != 32))
        return 0;
    // Below 4 columns the three-column kernel has no room, so nearest-neighbour Resize takes over.
    if (image.GetWidth() < 4 || width < 4)
        return image.Resize(width, height);
    CKXDib out;
    if (!out.Create(width, height, bpp))
        return 0;
    // Allocation inside the kernel may throw; the image is left untouched and the call returns 0.
    try {
        if (bpp == 32)
            ResampleInto<32>(image, out);
        else if (bpp == 24)
            ResampleInto<24>(image, out);
        else
            ResampleInto<16>(image, out);
    } catch (const std::exception&) {
        return 0;
    }
    // The image takes over the new pixels; the result of Swap is returned.
    return image.Swap(out);
}

int CBitmapProcessor::ConvertBits(const CKXDib& image, int bitsPerPixel, std::vector<uint8_t>& out) const
{
    // Cleared first, so every failure leaves the output empty.
    out.clear();
    const int bpp = image.GetBitsPerPixel();
    if (image.IsEmpty() || (bpp != 16 && bpp != 24 && bpp != 32)
        || (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    try {
        if (bitsPerPixel == bpp) {
            // At the same depth the image's bytes are returned as they stand, padding included.
            out.assign(image.GetBits(), image.GetBits() + image.GetImageSize());
            return 1;
        }
        // Rows round up to whole 32-bit words: 5 pixels at 8 bits take 8 bytes, and at 24 bits 16.
        const size_t stride = (size_t(bitsPerPixel) * size_t(w) + 31) / 32 * 4;
        out.assign(stride * size_t(h), 0);
        const PixelReader reader(image);
        std::vector<uint8_t> rgb(size_t(w) * 3);
        // The palette gets the row width only when 8-bit indices are wanted.
        CFixedPalette palette(bitsPerPixel == 8 ? w : 0);
        // Top-down, so that the dithering runs down the picture.
        for (int y = 0; y < h; ++y) {
            // Each output row lands at the same memory position as its source row, so the output
            // is bottom-up as well.
            const int memoryRow = h - 1 - y;
            const uint8_t* src = image.GetRow(memoryRow);
            uint8_t* dst = out.data() + size_t(memoryRow) * stride;
            for (int x = 0; x < w; ++x) {
                uint8_t c[4];
                reader.Read(src, x, c);
                const uint8_t r = c[0], g = c[1], b = c[2];
                if (bitsPerPixel == 8) {
                    std::memcpy(&rgb[size_t(x) * 3], c, 3);
                } else if (bitsPerPixel == 16) {
                    // 5-5-5 with (g & 0xf8) << 2 equal to (g >> 3) << 5: red 255, green 128, blue
                    // 0 gives 0x7c00 | 0x200 = 0x7e00.
                    const uint32_t v = uint32_t(b >> 3) | uint32_t(g & 0xf8) << 2 | uint32_t(r >> 3) << 10;
                    dst[size_t(x) * 2] = uint8_t(v);
                    dst[size_t(x) * 2 + 1] = uint8_t(v >> 8);
                } else if (bitsPerPixel == 24) {
                    uint8_t* p = dst + size_t(x) * 3;
                    p[0] = b, p[1] = g, p[2] = r;
                } else {
                    uint8_t* p = dst + size_t(x) * 4;
                    // Alpha comes from the reader, which gives 255 for 16- and 24-bit sources.
                    p[0] = b, p[1] = g, p[2] = r, p[3] = c[3];
                }
            }
            if (bitsPerPixel == 8)
                palette.ReduceRow(rgb.data(), dst);
        }
    } catch (const std::exception&) {
        out.clear();
        return 0;
    }
    return 1;
}

int CBitmapProcessor::Tile(CKXDib& destination, const CKXDib& source) const
{
    if (!Is32(destination) || !Is32(source) || &destination == &source)
        return 0;
    const int sw = source.GetWidth(), sh = source.GetHeight();
    // Is32 guarantees a non-empty source, so both steps are positive and the loops end.
    for (int y = 0; y < destination.GetHeight(); y += sh)
        for (int x = 0; x < destination.GetWidth(); x += sw)
            source.CopyRect(destination, x, y, sw, sh, 0, 0);
    return 1;
}

int CBitmapProcessor::Darken(CKXDib& image, uint8_t alpha) const
{
    if (!Is32(image))
        return 0;
    // Black blended row by row: the same as an all-zero tile laid over every
    // 32-pixel step.
    try {
        const std::vector<uint32_t> black(size_t(image.GetWidth()), 0);
        const CPixelOps& ops = CPixelOps::Best();
        // Every row is blended the same way, so memory order is used.
        for (int row = 0; row < image.GetHeight(); ++row)
            ops.BlendRowConstant(reinterpret_cast<uint32_t*>(image.GetRow(row)), black.data(),
                                 size_t(image.GetWidth()), alpha);
    } catch (const std::exception&) {
        return 0;
    }
    image.SetModified(1);
    return 1;
}
