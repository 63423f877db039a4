#pragma once
// Private to the renderer: the inner loops of the rasteriser, blending runs of pixels into an RGBA8 row.
// SSE2 (every x86-64) handles four pixels at a time, AVX2 eight (spans_avx2.cpp, where the processor has
// it); other machines use the scalar loop, which gives the same bytes: all compute
// round(s x a / 255 + d x (255 - a) / 255) per channel.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::spans {

inline uint32_t div255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Source over destination for one pixel; a is the source alpha 0..255.
inline void blendPixel(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t ia = 255 - a;
    d[0] = uint8_t(div255(r * a + d[0] * ia));
    d[1] = uint8_t(div255(g * a + d[1] * ia));
    d[2] = uint8_t(div255(b * a + d[2] * ia));
    d[3] = uint8_t(div255(255 * a + d[3] * ia));
}

// Writes n copies of one RGBA8 pixel.
inline void fillOpaque(uint8_t* d, int n, const uint8_t rgba[4]) {
    uint32_t px;
    std::memcpy(&px, rgba, 4);
    for (int i = 0; i < n; ++i) std::memcpy(d + size_t(i) * 4, &px, 4);
}

#if defined(__SSE2__)
// div255 on eight 16-bit lanes (each at most 255 * 255): ((v + 128) * 257) >> 16 is the same number.
inline __m128i div255x8(__m128i v) {
    return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
#endif

// Runs of at least four pixels end with the four last ones, worked out from the pixels as they were before
// the run and stored after it: pixels the last full step already blended get the same bytes again.

// Blends n pixels of one colour with alpha a (1..254) over d.
inline void blendSolid(uint8_t* d, int n, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i ia = _mm_set1_epi16(short(255 - a));
        const __m128i pre = _mm_setr_epi16(short(r * a), short(g * a), short(b * a), short(255 * a),
                                           short(r * a), short(g * a), short(b * a), short(255 * a));
        auto blend4 = [&](const uint8_t* p) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i lo = div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), ia), pre));
            const __m128i hi = div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), ia), pre));
            return _mm_packus_epi16(lo, hi);
        };
        uint8_t* last = d + size_t(n - 4) * 4;
        const __m128i tail = blend4(last);
        for (int i = 0; i + 4 <= n; i += 4) {
            uint8_t* p = d + size_t(i) * 4;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), blend4(p));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(last), tail);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) blendPixel(d + size_t(i) * 4, r, g, b, a);
}

// Blends n source pixels (RGBA8) over d; tint (0..255 per channel) and opacity multiply the source first
// unless `plain`.
inline void blendTexels(uint8_t* d, const uint8_t* src, int n, uint8_t tr, uint8_t tg, uint8_t tb, uint8_t op,
                        bool plain) {
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i tint = _mm_setr_epi16(tr, tg, tb, op, tr, tg, tb, op);
        const __m128i rgbMask = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
        const __m128i alpha255 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
        const __m128i c255 = _mm_set1_epi16(255);
        auto blend2 = [&](__m128i s, __m128i dst) {
            if (!plain) s = div255x8(_mm_mullo_epi16(s, tint));
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
            const __m128i sc = _mm_or_si128(_mm_and_si128(s, rgbMask), alpha255);
            return div255x8(
                _mm_add_epi16(_mm_mullo_epi16(sc, a), _mm_mullo_epi16(dst, _mm_sub_epi16(c255, a))));
        };
        // Four pixels: false when they stay as they are.
        auto blend4 = [&](const uint8_t* sp, const uint8_t* p, __m128i& out) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp));
            const __m128i alpha = _mm_srli_epi32(s, 24);
            // Fully transparent source pixels (the corners of round art, around glyphs) leave the row as it
            // is; opaque ones without tint replace it.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return false;
            if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
                out = s;
                return true;
            }
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i lo = blend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(px, zero));
            const __m128i hi = blend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(px, zero));
            out = _mm_packus_epi16(lo, hi);
            return true;
        };
        uint8_t* last = d + size_t(n - 4) * 4;
        __m128i tail = zero, out = zero;
        const bool tailChanges = blend4(src + size_t(n - 4) * 4, last, tail);
        for (int i = 0; i + 4 <= n; i += 4) {
            uint8_t* p = d + size_t(i) * 4;
            if (blend4(src + size_t(i) * 4, p, out)) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
        }
        if (tailChanges) _mm_storeu_si128(reinterpret_cast<__m128i*>(last), tail);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) {
        const uint8_t* s = src + size_t(i) * 4;
        uint32_t r = s[0], g = s[1], b = s[2], a = s[3];
        if (!plain) r = div255(r * tr), g = div255(g * tg), b = div255(b * tb), a = div255(a * op);
        if (a == 0) continue;
        blendPixel(d + size_t(i) * 4, r, g, b, a);
    }
}

// Blends n texels of one picture row over d, texel k taken from column columns[k] of the row; tint and
// opacity as blendTexels.
inline void blendColumns(uint8_t* d, const uint8_t* row, const int32_t* columns, int n, uint8_t tr,
                         uint8_t tg, uint8_t tb, uint8_t op, bool plain) {
    constexpr int kChunk = 64;
    uint8_t texels[kChunk * 4];
    for (int x = 0; x < n; x += kChunk) {
        const int m = n - x < kChunk ? n - x : kChunk;
        for (int k = 0; k < m; ++k) std::memcpy(texels + size_t(k) * 4, row + size_t(columns[x + k]) * 4, 4);
        blendTexels(d + size_t(x) * 4, texels, m, tr, tg, tb, op, plain);
    }
}

// ---- Eight pixels at a time (spans_avx2.cpp) ----

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FG_SPANS_AVX2 1
#else
#define FG_SPANS_AVX2 0
#endif

// True when the processor runs the loops of namespace avx2 (asked once).
bool haveAvx2();

namespace avx2 {
// As the loops above.
void fillOpaque(uint8_t* d, int n, const uint8_t rgba[4]);
void blendSolid(uint8_t* d, int n, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void blendTexels(uint8_t* d, const uint8_t* src, int n, uint8_t tr, uint8_t tg, uint8_t tb, uint8_t op,
                 bool plain);
// The row is `width` texels long.
void blendColumns(uint8_t* d, const uint8_t* row, int width, const int32_t* columns, int n, uint8_t tr,
                  uint8_t tg, uint8_t tb, uint8_t op, bool plain);
// Blends n texels of a picture `width` texels wide over d: texel k at column (u + k du) >> 16, row
// (v + k dv) >> 16 (16.16 fixed point), every one of them on the picture; tint and opacity as blendTexels.
void blendRun(uint8_t* d, const uint8_t* tex, int width, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
              uint8_t tr, uint8_t tg, uint8_t tb, uint8_t op, bool plain);
}  // namespace avx2

}  // namespace eng::spans
