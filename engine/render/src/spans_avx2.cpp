// The rasteriser's inner loops eight pixels at a time, for processors with AVX2 (chosen when the frame is
// drawn). Every lane computes what the loops in spans.h compute, so the bytes are the same; runs shorter than
// eight pixels go to those loops.
#include "engine/render/src/spans.h"

#if FG_SPANS_AVX2
#include <immintrin.h>

namespace eng::spans::avx2 {
namespace {
#define FG_AVX2 __attribute__((target("avx2")))

FG_AVX2 inline __m256i div255x16(__m256i v) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(v, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

FG_AVX2 inline __m256i load(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

FG_AVX2 inline void store(void* p, __m256i v) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

// Eight texels at the given indices (all of them on the picture). Eight plain loads: on the processors we
// measured they are no slower than the gather instruction, and on some they are much faster.
FG_AVX2 inline __m256i fetch8(const uint32_t* base, __m256i index) {
    alignas(32) uint32_t at[8];
    store(at, index);
    return _mm256_setr_epi32(int(base[at[0]]), int(base[at[1]]), int(base[at[2]]), int(base[at[3]]),
                             int(base[at[4]]), int(base[at[5]]), int(base[at[6]]), int(base[at[7]]));
}

FG_AVX2 inline bool allLanes(__m256i mask) {
    return _mm256_movemask_epi8(mask) == -1;
}

// What blending texels needs, set up once per run.
struct TexelBlend {
    __m256i tint, c255, zero, opaque;
    bool plain;
    FG_AVX2 TexelBlend(uint8_t tr, uint8_t tg, uint8_t tb, uint8_t op, bool isPlain)
        : tint(_mm256_setr_epi16(tr, tg, tb, op, tr, tg, tb, op, tr, tg, tb, op, tr, tg, tb, op)),
          c255(_mm256_set1_epi16(255)),
          zero(_mm256_setzero_si256()),
          opaque(_mm256_set1_epi32(255)),
          plain(isPlain) {}

    // Source over destination for four pixels widened to 16 bits a channel.
    FG_AVX2 __m256i half(__m256i s, __m256i dst) const {
        if (!plain) s = div255x16(_mm256_mullo_epi16(s, tint));
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m256i sc = _mm256_blend_epi16(s, c255, 0x88);  // the colour, and 255 in place of the alpha
        return div255x16(
            _mm256_add_epi16(_mm256_mullo_epi16(sc, a), _mm256_mullo_epi16(dst, _mm256_sub_epi16(c255, a))));
    }
    // Eight source pixels over the eight at p, into out; false when they stay as they are.
    FG_AVX2 bool blend(const uint8_t* p, __m256i s, __m256i& out) const {
        // Untinted: fully transparent source pixels leave the row as it is, opaque ones replace it (blending
        // would give the same bytes). Tinted runs blend without the tests, whose branches cost more than they
        // save.
        if (plain) {
            const __m256i alpha = _mm256_srli_epi32(s, 24);
            if (allLanes(_mm256_cmpeq_epi32(alpha, zero))) return false;
            if (allLanes(_mm256_cmpeq_epi32(alpha, opaque))) {
                out = s;
                return true;
            }
        }
        const __m256i px = load(p);
        const __m256i lo = half(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(px, zero));
        const __m256i hi = half(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(px, zero));
        out = _mm256_packus_epi16(lo, hi);
        return true;
    }
    // Blends the run [0, n), n >= 8, fetching eight texels at a time with texels(i) (pixels i .. i + 7). The
    // last eight are worked out first, from the pixels as they were, and stored last, so that the pixels the
    // last full step blended get the same bytes again.
    template <class Fetch>
    FG_AVX2 void run(uint8_t* d, int n, Fetch&& texels) const {
        uint8_t* last = d + size_t(n - 8) * 4;
        __m256i tail = zero, out = zero;
        const bool tailChanges = (n & 7) != 0 && blend(last, texels(n - 8), tail);
        for (int i = 0; i + 8 <= n; i += 8) {
            uint8_t* p = d + size_t(i) * 4;
            if (blend(p, texels(i), out)) store(p, out);
        }
        if (tailChanges) store(last, tail);
    }
};
}  // namespace

FG_AVX2 void fillOpaque(uint8_t* d, int n, const uint8_t rgba[4]) {
    if (n < 8) {
        spans::fillOpaque(d, n, rgba);
        return;
    }
    uint32_t px;
    std::memcpy(&px, rgba, 4);
    const __m256i v = _mm256_set1_epi32(int(px));
    for (int i = 0; i + 8 <= n; i += 8) store(d + size_t(i) * 4, v);
    store(d + size_t(n - 8) * 4, v);  // the last eight, some written twice with the same colour
}

FG_AVX2 void blendSolid(uint8_t* d, int n, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (n < 8) {
        spans::blendSolid(d, n, r, g, b, a);
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ia = _mm256_set1_epi16(short(255 - a));
    const short pr = short(r * a), pg = short(g * a), pb = short(b * a), pa = short(255 * a);
    const __m256i pre = _mm256_setr_epi16(pr, pg, pb, pa, pr, pg, pb, pa, pr, pg, pb, pa, pr, pg, pb, pa);
    auto blend8 = [&](const uint8_t* p) FG_AVX2 {
        const __m256i px = load(p);
        const __m256i lo =
            div255x16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), ia), pre));
        const __m256i hi =
            div255x16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), ia), pre));
        return _mm256_packus_epi16(lo, hi);
    };
    uint8_t* last = d + size_t(n - 8) * 4;
    const __m256i tail = blend8(last);  // from the pixels as they were: see TexelBlend::run
    for (int i = 0; i + 8 <= n; i += 8) {
        uint8_t* p = d + size_t(i) * 4;
        store(p, blend8(p));
    }
    store(last, tail);
}

FG_AVX2 void blendTexels(uint8_t* d, const uint8_t* src, int n, uint8_t tr, uint8_t tg, uint8_t tb,
                         uint8_t op, bool plain) {
    if (n < 8) {
        spans::blendTexels(d, src, n, tr, tg, tb, op, plain);
        return;
    }
    const TexelBlend tb8(tr, tg, tb, op, plain);
    tb8.run(d, n, [src](int i) FG_AVX2 { return load(src + size_t(i) * 4); });
}

FG_AVX2 void blendColumns(uint8_t* d, const uint8_t* row, int width, const int32_t* columns, int n,
                          uint8_t tr, uint8_t tg, uint8_t tb, uint8_t op, bool plain) {
    if (n < 8) {
        uint8_t texels[8 * 4];
        for (int k = 0; k < n; ++k) std::memcpy(texels + size_t(k) * 4, row + size_t(columns[k]) * 4, 4);
        spans::blendTexels(d, texels, n, tr, tg, tb, op, plain);
        return;
    }
    const TexelBlend tb8(tr, tg, tb, op, plain);
    const uint32_t* base = reinterpret_cast<const uint32_t*>(row);
    tb8.run(d, n, [base, columns, width](int i) FG_AVX2 {
        const __m256i index = load(columns + i);
        // Columns run one way, so eight of them within eight texels (a picture drawn at its size or larger)
        // come from one load of eight neighbours, picked out in place.
        const int a = columns[i], b = columns[i + 7];
        int first = a < b ? a : b;
        const int spread = a < b ? b - a : a - b;
        if (spread < 8 && width >= 8) {
            if (first > width - 8) first = width - 8;
            const __m256i eight = load(base + first);
            return _mm256_permutevar8x32_epi32(eight, _mm256_sub_epi32(index, _mm256_set1_epi32(first)));
        }
        return fetch8(base, index);
    });
}

FG_AVX2 void blendRun(uint8_t* d, const uint8_t* tex, int width, int32_t u, int32_t v, int32_t du, int32_t dv,
                      int n, uint8_t tr, uint8_t tg, uint8_t tb, uint8_t op, bool plain) {
    if (n < 8) {
        uint8_t texels[8 * 4];
        for (int k = 0; k < n; ++k) {
            const uint32_t iu = uint32_t(u + k * du) >> 16, iv = uint32_t(v + k * dv) >> 16;
            std::memcpy(texels + size_t(k) * 4, tex + (size_t(iv) * size_t(width) + iu) * 4, 4);
        }
        spans::blendTexels(d, texels, n, tr, tg, tb, op, plain);
        return;
    }
    const TexelBlend tb8(tr, tg, tb, op, plain);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Texel coordinates of the eight pixels at hand, stepped eight pixels at a time.
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
    __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv)));
    const __m256i stepU = _mm256_set1_epi32(int32_t(uint32_t(du) * 8u));
    const __m256i stepV = _mm256_set1_epi32(int32_t(uint32_t(dv) * 8u));
    const __m256i w = _mm256_set1_epi32(width);
    const uint32_t* base = reinterpret_cast<const uint32_t*>(tex);
    auto fetch = [&](__m256i us, __m256i vs) FG_AVX2 {
        return fetch8(base, _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(vs, 16), w),
                                             _mm256_srli_epi32(us, 16)));
    };
    // The last eight first, from the pixels as they were (see TexelBlend::run).
    const int lastStart = n - 8;
    const __m256i back = _mm256_set1_epi32(int32_t(uint32_t(lastStart)));
    uint8_t* last = d + size_t(lastStart) * 4;
    __m256i tail = tb8.zero, out = tb8.zero;
    const bool tailChanges =
        (n & 7) != 0 &&
        tb8.blend(last,
                  fetch(_mm256_add_epi32(uu, _mm256_mullo_epi32(back, _mm256_set1_epi32(du))),
                        _mm256_add_epi32(vv, _mm256_mullo_epi32(back, _mm256_set1_epi32(dv)))),
                  tail);
    for (int i = 0; i + 8 <= n; i += 8) {
        uint8_t* p = d + size_t(i) * 4;
        if (tb8.blend(p, fetch(uu, vv), out)) store(p, out);
        uu = _mm256_add_epi32(uu, stepU);
        vv = _mm256_add_epi32(vv, stepV);
    }
    if (tailChanges) store(last, tail);
}

#undef FG_AVX2
}  // namespace eng::spans::avx2

namespace eng::spans {
bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
}  // namespace eng::spans

#else

namespace eng::spans {
bool haveAvx2() {
    return false;
}
}  // namespace eng::spans

#endif
