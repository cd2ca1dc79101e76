// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CPixelOps.h"

#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set only on x86 targets. Without it the file holds just the plain loops, and Get hands out only
// the plain form.
#define VT_HAVE_X86_SIMD 1
#endif

namespace {

// ---- plain ---------------------------------------------------------------

inline uint32_t BlendPixel(uint32_t d, uint32_t s, uint32_t a)
{
    // Each colour channel is weighted by a and 255 - a, then divided by 256 with a shift. For blue
    // s = 200, d = 100, a = 128: (200 * 128 + 100 * 127) >> 8 = 38300 >> 8 = 149. The result keeps
    // d's alpha byte.
    const uint32_t inv = 255 - a;
    const uint32_t b = ((s & 0xff) * a + (d & 0xff) * inv) >> 8;
    const uint32_t g = (((s >> 8) & 0xff) * a + ((d >> 8) & 0xff) * inv) >> 8;
    const uint32_t r = (((s >> 16) & 0xff) * a + ((d >> 16) & 0xff) * inv) >> 8;
    return (d & 0xff000000u) | (r << 16) | (g << 8) | b;
}

// Clear source pixels are skipped, so the destination stays byte for byte. Opaque ones are copied
// whole, because the weighted formula would not give s back at a = 255 (200 * 255 >> 8 is 199).
void PlainBlendRow(uint32_t* dst, const uint32_t* src, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const uint32_t a = s >> 24;
        if (a == 0)
            continue;
        dst[i] = a == 255 ? s : BlendPixel(dst[i], s, a);
    }
}

// The source's own alpha bytes are ignored here. Alpha 255 copies each source pixel with its alpha
// forced to 255; any other non-zero alpha blends and keeps the destination's alpha.
void PlainBlendRowConstant(uint32_t* dst, const uint32_t* src, size_t count, uint8_t alpha)
{
    if (alpha == 0)
        return;
    for (size_t i = 0; i < count; ++i)
        dst[i] = alpha == 255 ? (src[i] | 0xff000000u) : BlendPixel(dst[i], src[i], alpha);
}

// The plain loops also serve as tails. Each vector loop below handles whole blocks of four or
// eight pixels and passes the pixels that remain to a narrower form.
void PlainFillValue(uint32_t* dst, size_t count, uint32_t value)
{
    for (size_t i = 0; i < count; ++i)
        dst[i] = value;
}

void PlainSetAlpha(uint32_t* dst, size_t count, uint8_t alpha)
{
    const uint32_t a = uint32_t(alpha) << 24;
    for (size_t i = 0; i < count; ++i)
        dst[i] = (dst[i] & 0x00ffffffu) | a;
}

#ifdef VT_HAVE_X86_SIMD

// ---- SSE2: four pixels at a time, colour channels as 16-bit lanes ---------

inline __m128i Select128(__m128i mask, __m128i yes, __m128i no)
{
    // A bitwise choice: bits set in mask come from yes, the others from no. The compare results
    // used as masks are all-ones or all-zeros for each pixel.
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Blends s over d with the per-lane alphas held in the 16-bit lanes of a16
// (one alpha repeated over each pixel's four lanes); the result keeps d's
// alpha byte.
inline __m128i Mix128(__m128i d, __m128i s, __m128i aLo, __m128i aHi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i sLo = _mm_unpacklo_epi8(s, zero);
    const __m128i sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero);
    const __m128i dHi = _mm_unpackhi_epi8(d, zero);
    // s * a + d * (255 - a) never exceeds 255 * 255, so 16 bits hold it.
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(full, aLo))), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(full, aHi))), 8);
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000u));
    // Each 16-bit result is at most 255, so the saturating pack only narrows it. The alpha bytes
    // it computed are then replaced by d's.
    return Select128(alphaMask, d, _mm_packus_epi16(lo, hi));
}

void Sse2BlendRow(uint32_t* dst, const uint32_t* src, size_t count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(255);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        // Compare results are all-ones per pixel, so the byte mask is 0xffff only when all four
        // pixels match. A block that is wholly clear leaves the destination untouched, and one
        // wholly opaque is stored straight from the source.
        const __m128i isClear = _mm_cmpeq_epi32(alpha, zero);
        const __m128i isOpaque = _mm_cmpeq_epi32(alpha, opaque);
        const int clearBits = _mm_movemask_epi8(isClear);
        if (clearBits == 0xffff)
            continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(isOpaque) == 0xffff) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        const __m128i sLo = _mm_unpacklo_epi8(s, zero);
        const __m128i sHi = _mm_unpackhi_epi8(s, zero);
        // Shuffle selector 0xff picks 16-bit lane 3 of each group of four, which is that pixel's
        // alpha, and repeats it over all four lanes of the pixel.
        const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xff), 0xff);
        const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xff), 0xff);
        __m128i r = Mix128(d, s, aLo, aHi);
        // Mixed blocks are blended whole, and then the opaque and clear pixels are put back to s
        // and d. The formula alone would alter them: for d = 100 at a = 0 it gives 100 * 255 >> 8
        // = 99. Putting them back keeps the bytes equal to the plain form.
        r = Select128(isOpaque, s, r);
        r = Select128(isClear, d, r);
        _mm_storeu_si128(out, r);
    }
    PlainBlendRow(dst + i, src + i, count - i);
}

void Sse2BlendRowConstant(uint32_t* dst, const uint32_t* src, size_t count, uint8_t alpha)
{
    if (alpha == 0)
        return;
    size_t i = 0;
    // At alpha 255 no destination read is needed. Each source pixel is written with its alpha byte
    // set, as the plain form does.
    if (alpha == 255) {
        const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
        for (; i + 4 <= count; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(s, opaque));
        }
    } else {
        const __m128i a = _mm_set1_epi16(alpha);
        for (; i + 4 <= count; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i* out = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(out, Mix128(_mm_loadu_si128(out), s, a, a));
        }
    }
    PlainBlendRowConstant(dst + i, src + i, count - i, alpha);
}

void Sse2FillValue(uint32_t* dst, size_t count, uint32_t value)
{
    const __m128i v = _mm_set1_epi32(int(value));
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
    PlainFillValue(dst + i, count - i, value);
}

void Sse2SetAlpha(uint32_t* dst, size_t count, uint8_t alpha)
{
    const __m128i keep = _mm_set1_epi32(0x00ffffff);
    const __m128i a = _mm_set1_epi32(int(uint32_t(alpha) << 24));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(p), keep), a));
    }
    PlainSetAlpha(dst + i, count - i, alpha);
}

// ---- AVX2: eight pixels at a time (unpack and pack work per 128-bit lane,
// so the pixel order comes back unchanged) ------------------------------------

#define VT_AVX2 __attribute__((target("avx2")))

// A byte blend: each byte comes from yes where the mask byte's top bit is set, so the all-ones
// compare results select whole pixels.
VT_AVX2 inline __m256i Select256(__m256i mask, __m256i yes, __m256i no)
{
    return _mm256_blendv_epi8(no, yes, mask);
}

// Blends s over d with weights holding, for every colour byte, the pair
// (a, 255 - a) of its pixel. With both pixels moved to signed bytes (x - 128)
// one multiply-add per channel gives a * s + (255 - a) * d - 128 * 255,
// which lies within 16 signed bits; adding 128 * 255 back (modulo 2^16)
// leaves the exact unsigned sum. The result keeps d's alpha byte.
VT_AVX2 inline __m256i Mix256(__m256i d, __m256i s, __m256i weightsLo, __m256i weightsHi)
{
    const __m256i bias = _mm256_set1_epi8(char(0x80));
    const __m256i sb = _mm256_xor_si256(s, bias);
    const __m256i db = _mm256_xor_si256(d, bias);
    const __m256i offset = _mm256_set1_epi16(128 * 255);
    // For blue s = 200, d = 100, a = 128: 128 * (200 - 128) + 127 * (100 - 128) = 9216 - 3556 =
    // 5660. Adding 32640 gives 38300, and >> 8 gives 149, the plain form's result.
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(weightsLo, _mm256_unpacklo_epi8(sb, db)), offset), 8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(weightsHi, _mm256_unpackhi_epi8(sb, db)), offset), 8);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xff000000u));
    return Select256(alphaMask, d, _mm256_packus_epi16(lo, hi));
}

// The target attribute lets these functions use AVX2 while the rest of the file is built without
// it. They are reached only through kAvx2, which Get returns only when the processor reports AVX2.
VT_AVX2 void Avx2BlendRow(uint32_t* dst, const uint32_t* src, size_t count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i ones = _mm256_set1_epi8(char(0xff));
    // Copies each pixel's alpha byte over its four bytes.
    const __m256i spread = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,
                                            3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        const __m256i isClear = _mm256_cmpeq_epi32(alpha, zero);
        const __m256i isOpaque = _mm256_cmpeq_epi32(alpha, opaque);
        // The 32-bit byte mask is -1 only when all eight pixels match.
        if (_mm256_movemask_epi8(isClear) == -1)
            continue;
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_movemask_epi8(isOpaque) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(out);
        // The byte shuffle works within each 128-bit half, so indices 3, 7, 11 and 15 name the
        // alpha bytes of that half's own four pixels; this is why the pattern is given twice.
        const __m256i a = _mm256_shuffle_epi8(s, spread);
        const __m256i inverse = _mm256_xor_si256(a, ones); // 255 - a
        // Interleaving a with 255 - a gives (a, 255 - a) weight pairs in the same byte order as
        // the (s, d) pairs that Mix256 interleaves, half by half.
        __m256i r = Mix256(d, s, _mm256_unpacklo_epi8(a, inverse), _mm256_unpackhi_epi8(a, inverse));
        r = Select256(isOpaque, s, r);
        r = Select256(isClear, d, r);
        _mm256_storeu_si256(out, r);
    }
    // Leftover pixels (fewer than eight) go to the SSE2 form. It takes one more block of four if
    // it can and hands the rest to the plain loop.
    Sse2BlendRow(dst + i, src + i, count - i);
}

VT_AVX2 void Avx2BlendRowConstant(uint32_t* dst, const uint32_t* src, size_t count, uint8_t alpha)
{
    if (alpha == 0)
        return;
    size_t i = 0;
    if (alpha == 255) {
        const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
        for (; i + 8 <= count; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(s, opaque));
        }
    } else {
        // The low byte is alpha and the high byte 255 - alpha, which in memory order pairs with
        // the (s, d) bytes. For alpha 64 the lane is 0xBF40.
        const __m256i weights = _mm256_set1_epi16(short(alpha | (255 - alpha) << 8));
        for (; i + 8 <= count; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            __m256i* out = reinterpret_cast<__m256i*>(dst + i);
            _mm256_storeu_si256(out, Mix256(_mm256_loadu_si256(out), s, weights, weights));
        }
    }
    Sse2BlendRowConstant(dst + i, src + i, count - i, alpha);
}

VT_AVX2 void Avx2FillValue(uint32_t* dst, size_t count, uint32_t value)
{
    const __m256i v = _mm256_set1_epi32(int(value));
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
    PlainFillValue(dst + i, count - i, value);
}

VT_AVX2 void Avx2SetAlpha(uint32_t* dst, size_t count, uint8_t alpha)
{
    const __m256i keep = _mm256_set1_epi32(0x00ffffff);
    const __m256i a = _mm256_set1_epi32(int(uint32_t(alpha) << 24));
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(p, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(p), keep), a));
    }
    PlainSetAlpha(dst + i, count - i, alpha);
}

#endif // VT_HAVE_X86_SIMD

// Field order follows CPixelOps: the four loops, then the kind and the name.
const CPixelOps kPlain{PlainBlendRow, PlainBlendRowConstant, PlainFillValue, PlainSetAlpha,
                       CPixelOps::Kind::Plain, "plain"};
#ifdef VT_HAVE_X86_SIMD
const CPixelOps kSse2{Sse2BlendRow, Sse2BlendRowConstant, Sse2FillValue, Sse2SetAlpha,
                      CPixelOps::Kind::Sse2, "sse2"};
const CPixelOps kAvx2{Avx2BlendRow, Avx2BlendRowConstant, Avx2FillValue, Avx2SetAlpha,
                      CPixelOps::Kind::Avx2, "avx2"};
#endif

} // namespace

const CPixelOps* CPixelOps::Get(Kind kind)
{
    switch (kind) {
    case Kind::Plain:
        return &kPlain;
#ifdef VT_HAVE_X86_SIMD
    case Kind::Sse2:
        return __builtin_cpu_supports("sse2") ? &kSse2 : nullptr;
    case Kind::Avx2:
        return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
#else
    default:
        return nullptr;
#endif
    }
    // On x86 every listed kind returns above, so this is reached only for a value outside the
    // enumerators.
    return nullptr;
}

const CPixelOps& CPixelOps::Best()
{
    // Decided once: the processor does not change while we run.
    static const CPixelOps& best = [] () -> const CPixelOps& {
        // Forms are tried from widest to narrowest. The static is initialised once, on the first
        // call, and every later call returns the same form.
        for (Kind kind : {Kind::Avx2, Kind::Sse2})
            if (const CPixelOps* ops = Get(kind))
                return *ops;
        return kPlain;
    }();
    return best;
}
