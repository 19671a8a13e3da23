// The 8-wide loops for processors with AVX2: eight source pixels gathered
// (or loaded) at once, filtered and blended in 16-bit lanes with the same
// formulas as the plain loops, so that both give the same pixels bit for bit;
// and BMP rows expanded eight pixels at a time. Chosen at run time; everywhere
// else the plain loops run.
#include "platform/raster_kernels.h"

// FLIT_PLAIN_RASTER (the build option FLIT_VECTOR_RASTER=OFF) leaves them out
// on any processor, so that the plain build can be tested where AVX2 exists.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(FLIT_PLAIN_RASTER)

#include <immintrin.h>

#include <chrono>
#include <cmath>
#include <vector>

#define VECTOR_TARGET __attribute__((target("avx2")))

namespace raster {
namespace {

bool vectorLoopsEnabled = true;

bool ProcessorHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// round(t / 255) in each 16-bit lane, t at most 255 * 255: the plain loops'
// (t + 128 + ((t + 128) >> 8)) >> 8 as one multiply.
VECTOR_TARGET inline __m256i Div255(__m256i t) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// What one draw's blending multiplies by, in 16-bit lanes: the tint's red
// and blue (the lanes of a pixel's bits 0-7 and 16-23), its green and 255
// for alpha (bits 8-15 and 24-31, so alpha stays), and the strength.
struct BlendLanes {
  __m256i tintRB, tintAG, fade;
};

VECTOR_TARGET inline BlendLanes MakeBlendLanes(const PixelBlend& b) {
  return BlendLanes{_mm256_set1_epi32(static_cast<int>(b.r) << 16 | b.b), _mm256_set1_epi32(255 << 16 | b.g),
                    _mm256_set1_epi16(b.alpha)};
}

// Blends eight source pixels s over eight target pixels d, as the plain
// loops do: red and blue, then green and alpha, in the two 16-bit lanes of
// each pixel's 32 bits.
template <PixelMode MODE, bool TINT, bool FADE, bool KEYED>
VECTOR_TARGET inline __m256i Blend8(__m256i s, __m256i d, const BlendLanes& k) {
  if constexpr (KEYED && MODE != PixelMode::COPY && !TINT && !FADE) {
    // Every source pixel transparent or opaque, drawn at full strength and
    // untinted: blended, it is the source pixel or the target's as it was;
    // added, its colour or nothing, the target's alpha kept.
    const __m256i opaque = _mm256_srai_epi32(s, 31);
    if constexpr (MODE == PixelMode::BLEND) return _mm256_blendv_epi8(d, s, opaque);
    return _mm256_adds_epu8(d, _mm256_and_si256(s, _mm256_and_si256(opaque, _mm256_set1_epi32(0x00FFFFFF))));
  }
  const __m256i low = _mm256_set1_epi32(0x00FF00FF);
  __m256i rb = _mm256_and_si256(s, low), ag = _mm256_and_si256(_mm256_srli_epi32(s, 8), low);
  if constexpr (TINT) {
    rb = Div255(_mm256_mullo_epi16(rb, k.tintRB));
    ag = Div255(_mm256_mullo_epi16(ag, k.tintAG));
  }
  if constexpr (MODE == PixelMode::COPY) {
    return TINT ? _mm256_or_si256(rb, _mm256_slli_epi32(ag, 8)) : s;
  } else {
    // Each pixel's alpha in both of its 16-bit lanes, times the strength.
    const __m256i alphaBytes = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                                3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    __m256i a = _mm256_shuffle_epi8(s, alphaBytes);
    if constexpr (FADE) a = Div255(_mm256_mullo_epi16(a, k.fade));
    if constexpr (MODE == PixelMode::BLEND) {
      // src * a + dst * (255 - a), with 255 as the source's alpha.
      const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
      const __m256i drb = _mm256_and_si256(d, low), dag = _mm256_and_si256(_mm256_srli_epi32(d, 8), low);
      ag = _mm256_or_si256(ag, _mm256_set1_epi32(0x00FF0000));
      rb = Div255(_mm256_add_epi16(_mm256_mullo_epi16(rb, a), _mm256_mullo_epi16(drb, ia)));
      ag = Div255(_mm256_add_epi16(_mm256_mullo_epi16(ag, a), _mm256_mullo_epi16(dag, ia)));
      return _mm256_or_si256(rb, _mm256_slli_epi32(ag, 8));
    } else {
      // dst + src * a, clamped; the target's alpha stays.
      rb = Div255(_mm256_mullo_epi16(rb, a));
      ag = Div255(_mm256_mullo_epi16(ag, a));
      const __m256i add = _mm256_or_si256(rb, _mm256_slli_epi32(_mm256_and_si256(ag, _mm256_set1_epi32(0xFF)), 8));
      return _mm256_adds_epu8(d, add);
    }
  }
}

// Blends eight source pixels into dst. The formulas give the target back
// unchanged where a pixel is transparent and the source where it is opaque,
// so every group takes the same path whatever its pixels: no branch on the
// image's contents, which in ragged colour-keyed sprites would be
// mispredicted and stall the gathers queued behind it.
template <PixelMode MODE, bool TINT, bool FADE, bool KEYED>
VECTOR_TARGET inline void Store8(Uint32* dst, __m256i s, const BlendLanes& k) {
  __m256i* const p = reinterpret_cast<__m256i*>(dst);
  if constexpr (MODE == PixelMode::COPY && !TINT) {
    _mm256_storeu_si256(p, s);
  } else {
    _mm256_storeu_si256(p, Blend8<MODE, TINT, FADE, KEYED>(s, _mm256_loadu_si256(p), k));
  }
}

// The same for the first k (1-7) of eight pixels, the rest untouched.
template <PixelMode MODE, bool TINT, bool FADE, bool KEYED>
VECTOR_TARGET inline void StorePart8(Uint32* dst, __m256i s, __m256i mask, const BlendLanes& k) {
  int* const p = reinterpret_cast<int*>(dst);
  _mm256_maskstore_epi32(p, mask, Blend8<MODE, TINT, FADE, KEYED>(s, _mm256_maskload_epi32(p, mask), k));
}

// All lanes below k set.
VECTOR_TARGET inline __m256i FirstLanes(int k) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// A row read straight from the source (no gather to stall) can afford a test
// per group: eight transparent pixels leave the target as it is, and eight
// opaque ones drawn at full strength without a tint are the source itself.
template <PixelMode MODE, bool TINT, bool FADE, bool KEYED>
VECTOR_TARGET void BlendRow8(Uint32* __restrict dst, const Uint32* src, int n, const PixelBlend& b) {
  const BlendLanes k = MakeBlendLanes(b);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    if constexpr (MODE != PixelMode::COPY) {
      if (_mm256_testz_si256(s, alpha)) continue;
      if constexpr (MODE == PixelMode::BLEND && !TINT && !FADE) {
        if (_mm256_testc_si256(s, alpha)) {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
          continue;
        }
      }
    }
    Store8<MODE, TINT, FADE, KEYED>(dst + i, s, k);
  }
  if (i < n) {
    const __m256i mask = FirstLanes(n - i);
    StorePart8<MODE, TINT, FADE, KEYED>(dst + i, _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask), mask, k);
  }
}

// The pixel indices of eight 16.16 source positions.
VECTOR_TARGET inline __m256i PixelIndex(__m256i us, __m256i vs, __m256i pitch) {
  return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(vs, FIXED_SHIFT), pitch),
                          _mm256_srli_epi32(us, FIXED_SHIFT));
}

// Eight nearest pixels of a walk along one source row that steps at most a
// pixel at a time: they lie within eight pixels from the lowest, so one load
// of those and a permute stand in for a gather. The row holds every pixel
// of the walk, and the load reads none past the row's last.
VECTOR_TARGET inline __m256i RowWindow8(const int* row, int width, __m256i us, Uint32 lowest) {
  const int first = static_cast<int>(lowest >> FIXED_SHIFT);
  const __m256i order = _mm256_sub_epi32(_mm256_srli_epi32(us, FIXED_SHIFT), _mm256_set1_epi32(first));
  const __m256i window = first + 8 <= width
                             ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first))
                             : _mm256_maskload_epi32(row + first, FirstLanes(width - first));
  return _mm256_permutevar8x32_epi32(window, order);
}

template <PixelMode MODE, bool TINT, bool FADE, bool KEYED>
VECTOR_TARGET void BlendRowWalk8(const WalkRow* rows, int count, const PixelSource& s, Uint32 du, const PixelBlend& b) {
  const BlendLanes k = MakeBlendLanes(b);
  const __m256i steps =
      _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du * 8));
  // The lowest position of a group: its first when the walk goes right, its
  // last when it goes left.
  const bool left = static_cast<int32_t>(du) < 0;
  const Uint32 toLowest = left ? du * 7 : 0;
  for (int r = 0; r < count; r++) {
    Uint32* const dst = rows[r].dst;
    const int n = rows[r].n;
    Uint32 u = rows[r].u;
    const int* row = reinterpret_cast<const int*>(s.pixels) + static_cast<size_t>(rows[r].v >> FIXED_SHIFT) * s.pitch;
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)), steps);
    int i = 0;
    for (; i + 8 <= n; i += 8, u += du * 8, us = _mm256_add_epi32(us, du8)) {
      Store8<MODE, TINT, FADE, KEYED>(dst + i, RowWindow8(row, s.width, us, u + toLowest), k);
    }
    if (i < n) {
      // The group's last lane past the walk's end may lie outside the row:
      // take the lowest of the lanes the walk has.
      const Uint32 lowest = left ? u + du * static_cast<Uint32>(n - i - 1) : u;
      const __m256i mask = FirstLanes(n - i);
      const __m256i held = _mm256_blendv_epi8(_mm256_set1_epi32(static_cast<int>(lowest)), us, mask);
      StorePart8<MODE, TINT, FADE, KEYED>(dst + i, RowWindow8(row, s.width, held, lowest), mask, k);
    }
  }
}

// The nearest pixels of walks fetched with eight gathers a group.
template <PixelMode MODE, bool TINT, bool FADE, bool KEYED>
VECTOR_TARGET void BlendGatheredWalk8(const WalkRow* rows, int count, const PixelSource& s, Uint32 du, Uint32 dv,
                                      const PixelBlend& b) {
  const BlendLanes k = MakeBlendLanes(b);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i pitch = _mm256_set1_epi32(s.pitch);
  const __m256i stepsU = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), lanes);
  const __m256i stepsV = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(dv)), lanes);
  const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du * 8)), dv8 = _mm256_set1_epi32(static_cast<int>(dv * 8));
  const int* pixels = reinterpret_cast<const int*>(s.pixels);
  for (int r = 0; r < count; r++) {
    Uint32* const dst = rows[r].dst;
    const int n = rows[r].n;
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(rows[r].u)), stepsU);
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(rows[r].v)), stepsV);
    int i = 0;
    // Two groups' gathers are issued before either is blended, so that the
    // second's loads run while the first waits for its own.
    for (; i + 16 <= n; i += 16) {
      const __m256i us2 = _mm256_add_epi32(us, du8), vs2 = _mm256_add_epi32(vs, dv8);
      const __m256i first = _mm256_i32gather_epi32(pixels, PixelIndex(us, vs, pitch), 4);
      const __m256i second = _mm256_i32gather_epi32(pixels, PixelIndex(us2, vs2, pitch), 4);
      Store8<MODE, TINT, FADE, KEYED>(dst + i, first, k);
      Store8<MODE, TINT, FADE, KEYED>(dst + i + 8, second, k);
      us = _mm256_add_epi32(us2, du8);
      vs = _mm256_add_epi32(vs2, dv8);
    }
    if (i + 8 <= n) {
      Store8<MODE, TINT, FADE, KEYED>(dst + i, _mm256_i32gather_epi32(pixels, PixelIndex(us, vs, pitch), 4), k);
      us = _mm256_add_epi32(us, du8);
      vs = _mm256_add_epi32(vs, dv8);
      i += 8;
    }
    if (i < n) {
      // Lanes past the walk's end are neither read nor written.
      const __m256i mask = FirstLanes(n - i);
      const __m256i src =
          _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), pixels, PixelIndex(us, vs, pitch), mask, 4);
      StorePart8<MODE, TINT, FADE, KEYED>(dst + i, src, mask, k);
    }
  }
}

// x + (y - x) * w / 256 in 16-bit lanes.
VECTOR_TARGET inline __m256i Mix16(__m256i x, __m256i y, __m256i w) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(x, _mm256_sub_epi16(_mm256_set1_epi16(256), w)), _mm256_mullo_epi16(y, w)),
      8);
}

// Lerp8 with the weights already widened.
VECTOR_TARGET inline __m256i LerpWidened8(__m256i a, __m256i b, __m256i fLo, __m256i fHi) {
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_packus_epi16(Mix16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), fLo),
                             Mix16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), fHi));
}

// Each pixel's weight (0-255 in 32-bit lanes) in the four 16-bit lanes its
// channels widen to: the low and the high four pixels.
VECTOR_TARGET inline void WidenWeights(__m256i f, __m256i* lo, __m256i* hi) {
  const __m256i pair = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
  *lo = _mm256_unpacklo_epi32(pair, pair);
  *hi = _mm256_unpackhi_epi32(pair, pair);
}

// a + (b - a) * f / 256 in every channel of eight pixels, f (0-255) per
// pixel in 32-bit lanes: the plain Lerp in 16-bit lanes.
VECTOR_TARGET inline __m256i Lerp8(__m256i a, __m256i b, __m256i f) {
  __m256i fLo, fHi;
  WidenWeights(f, &fLo, &fHi);
  return LerpWidened8(a, b, fLo, fHi);
}

// GatherBilinear for a walk along a source row, eight pixels at a time.
VECTOR_TARGET void GatherBilinearRow8(const PixelSource& s, SourceWalk w, int n, Uint32* __restrict out) {
  const int half = 1 << (FIXED_SHIFT - 1);
  const int64_t v = w.v - half, y = v >> FIXED_SHIFT;
  const int* row0 = reinterpret_cast<const int*>(s.pixels) + std::clamp<int64_t>(y, 0, s.height - 1) * s.pitch;
  const int* row1 = reinterpret_cast<const int*>(s.pixels) + std::clamp<int64_t>(y + 1, 0, s.height - 1) * s.pitch;
  const __m256i fy = _mm256_set1_epi32(static_cast<int>(v >> (FIXED_SHIFT - 8)) & 255);
  const __m256i zero = _mm256_setzero_si256(), right = _mm256_set1_epi32(s.width - 1), one = _mm256_set1_epi32(1);
  const int du = static_cast<int>(w.du);
  __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(w.u) - half),
                                _mm256_mullo_epi32(_mm256_set1_epi32(du), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  const __m256i du8 = _mm256_set1_epi32(du * 8);
  int i = 0;
  for (; i + 8 <= n; i += 8, us = _mm256_add_epi32(us, du8)) {
    const __m256i x = _mm256_srai_epi32(us, FIXED_SHIFT);
    const __m256i x0 = _mm256_max_epi32(_mm256_min_epi32(x, right), zero);
    const __m256i x1 = _mm256_max_epi32(_mm256_min_epi32(_mm256_add_epi32(x, one), right), zero);
    const __m256i fx = _mm256_and_si256(_mm256_srai_epi32(us, FIXED_SHIFT - 8), _mm256_set1_epi32(255));
    const __m256i top = Lerp8(_mm256_i32gather_epi32(row0, x0, 4), _mm256_i32gather_epi32(row0, x1, 4), fx);
    const __m256i bottom = Lerp8(_mm256_i32gather_epi32(row1, x0, 4), _mm256_i32gather_epi32(row1, x1, 4), fx);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Lerp8(top, bottom, fy));
  }
  GatherBilinear(s, SourceWalk{w.u + w.du * i, w.v, w.du, 0}, n - i, out + i);
}

// How FilterRowAcross8 walks a row, worked out once for a walk that every
// row of a stretch repeats: per group of eight samples, where its source
// pixels start, each sample's left and right pixel among the sixteen from
// there, and its weights as Lerp8 widens them.
struct AcrossPlan {
  static constexpr int MAX_GROUPS = 4096 / 8;
  int64_t u = 0, du = 0;
  int n = -1, width = -1;
  bool narrow = false;  // every group's pixels lie within nine: one register each side
  struct Group {
    __m256i left, right;  // indices 0-15 from first
    __m256i fLo, fHi;
  };
  int first[MAX_GROUPS];  // -1: the group is held at an end, the plain loop takes it
  Group groups[MAX_GROUPS];
};

// Sixteen pixels, lo and hi, looked up by indices 0-15.
VECTOR_TARGET inline __m256i Lookup16(__m256i lo, __m256i hi, __m256i index) {
  const __m256i upper = _mm256_cmpgt_epi32(index, _mm256_set1_epi32(7));
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, index), _mm256_permutevar8x32_epi32(hi, index), upper);
}

VECTOR_TARGET void MakeAcrossPlan(AcrossPlan& plan, int width, int64_t u, int64_t du, int n) {
  const int half = 1 << (FIXED_SHIFT - 1);
  plan.u = u;
  plan.du = du;
  plan.n = n;
  plan.width = width;
  plan.narrow = du <= (1 << FIXED_SHIFT);
  const int reach = plan.narrow ? 9 : 16;
  for (int g = 0; g * 8 + 8 <= n; g++) {
    int x[8], fx[8];
    for (int k = 0; k < 8; k++) {
      const int64_t p = u + du * (g * 8 + k) - half;
      x[k] = static_cast<int>(p >> FIXED_SHIFT);
      fx[k] = static_cast<int>(p >> (FIXED_SHIFT - 8)) & 255;
    }
    const int first = x[0];
    plan.first[g] = first < 0 || first + reach > width ? -1 : first;
    const __m256i xs = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x)), _mm256_set1_epi32(first));
    AcrossPlan::Group& group = plan.groups[g];
    WidenWeights(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(fx)), &group.fLo, &group.fHi);
    // Narrow: the right pixels come from a register loaded one pixel on, at the same index.
    group.left = xs;
    group.right = plan.narrow ? xs : _mm256_add_epi32(xs, _mm256_set1_epi32(1));
  }
}

// FilterRowAcross eight samples at a time. Stepping less than two pixels,
// eight samples and their right neighbours lie within sixteen pixels (nine
// for at most one): loads and permutes stand in for the gathers, as the walk's
// plan lays them out; groups at the row's ends, where the samples are held,
// take the plain loop. Longer steps are gathered.
VECTOR_TARGET void FilterRowAcross8(const Uint32* row, int width, int64_t u, int64_t du, int n,
                                    Uint32* __restrict out) {
  const int half = 1 << (FIXED_SHIFT - 1);
  const int* pixels = reinterpret_cast<const int*>(row);
  int i = 0;
  if (du > 0 && du < (2 << FIXED_SHIFT) && n <= AcrossPlan::MAX_GROUPS * 8) {
    static thread_local AcrossPlan plan;
    if (plan.u != u || plan.du != du || plan.n != n || plan.width != width) MakeAcrossPlan(plan, width, u, du, n);
    for (int g = 0; i + 8 <= n; i += 8, g++) {
      const int first = plan.first[g];
      if (first < 0) {
        FilterRowAcross(row, width, u + du * i, du, 8, out + i);
        continue;
      }
      const AcrossPlan::Group& group = plan.groups[g];
      __m256i left, right;
      if (plan.narrow) {
        left = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + first)), group.left);
        right = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + first + 1)),
                                            group.right);
      } else {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + first));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + first + 8));
        left = Lookup16(lo, hi, group.left);
        right = Lookup16(lo, hi, group.right);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), LerpWidened8(left, right, group.fLo, group.fHi));
    }
  } else {
    // Steps of two pixels or more (a shrink to half or less) or a mirrored
    // walk: gathered, held at the ends.
    const int step = static_cast<int>(du);
    __m256i ps = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u) - half),
                                  _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i step8 = _mm256_set1_epi32(step * 8);
    const __m256i zero = _mm256_setzero_si256(), last = _mm256_set1_epi32(width - 1), one = _mm256_set1_epi32(1);
    for (; i + 8 <= n; i += 8, ps = _mm256_add_epi32(ps, step8)) {
      const __m256i x = _mm256_srai_epi32(ps, FIXED_SHIFT);
      const __m256i x0 = _mm256_max_epi32(_mm256_min_epi32(x, last), zero);
      const __m256i x1 = _mm256_max_epi32(_mm256_min_epi32(_mm256_add_epi32(x, one), last), zero);
      const __m256i fx = _mm256_and_si256(_mm256_srai_epi32(ps, FIXED_SHIFT - 8), _mm256_set1_epi32(255));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                          Lerp8(_mm256_i32gather_epi32(pixels, x0, 4), _mm256_i32gather_epi32(pixels, x1, 4), fx));
    }
  }
  FilterRowAcross(row, width, u + du * i, du, n - i, out + i);
}

// MixRows eight pixels at a time.
VECTOR_TARGET void MixRows8(const Uint32* a, const Uint32* b, Uint32 f, int n, Uint32* __restrict out) {
  const __m256i weight = _mm256_set1_epi32(static_cast<int>(f));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        Lerp8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)), weight));
  }
  MixRows(a + i, b + i, f, n - i, out + i);
}

// Eight pixels from 24 bytes a step: each half of the register takes twelve
// bytes (four pixels) of a 16-byte load, the second load starting twelve
// bytes on, so a step reads 28 bytes; the plain loop ends the row.
VECTOR_TARGET void ExpandBgrRow8(const unsigned char* src, Uint32* dst, int width, Uint32 key) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; 3 * x + 28 <= 3 * width; x += 8, src += 24) {
    const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + 12),
                                              reinterpret_cast<const __m128i*>(src));
    const __m256i rgb = _mm256_shuffle_epi8(bytes, spread);
    const __m256i isKey = _mm256_cmpeq_epi32(rgb, keys);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_or_si256(rgb, _mm256_andnot_si256(isKey, opaque)));
  }
  ExpandBgrRow(src, dst + x, width - x, key);
}

VECTOR_TARGET void FillRow8(Uint32* dst, size_t n, Uint32 value) {
  const __m256i pixels = _mm256_set1_epi32(static_cast<int>(value));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), pixels);
  for (; i < n; i++) dst[i] = value;
}

// The nearest pixels of a walk fetched with a load each, inserted into the
// group: where a gather is microcoded (some processors run it as a slow
// sequence of steps), plain loads cost less.
template <PixelMode MODE, bool TINT, bool FADE, bool KEYED>
VECTOR_TARGET void BlendLoadedWalk8(const WalkRow* rows, int count, const PixelSource& s, Uint32 du, Uint32 dv,
                                    const PixelBlend& b) {
  const BlendLanes k = MakeBlendLanes(b);
  const int* const pixels = reinterpret_cast<const int*>(s.pixels);
  const size_t pitch = static_cast<size_t>(s.pitch);
  auto at = [&](Uint32 uu, Uint32 vv) { return pixels[(vv >> FIXED_SHIFT) * pitch + (uu >> FIXED_SHIFT)]; };
  for (int r = 0; r < count; r++) {
    Uint32* const dst = rows[r].dst;
    const int n = rows[r].n;
    Uint32 u = rows[r].u, v = rows[r].v;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      __m128i lo = _mm_cvtsi32_si128(at(u, v));
      __m128i hi = _mm_cvtsi32_si128(at(u + 4 * du, v + 4 * dv));
      lo = _mm_insert_epi32(lo, at(u + du, v + dv), 1);
      hi = _mm_insert_epi32(hi, at(u + 5 * du, v + 5 * dv), 1);
      lo = _mm_insert_epi32(lo, at(u + 2 * du, v + 2 * dv), 2);
      hi = _mm_insert_epi32(hi, at(u + 6 * du, v + 6 * dv), 2);
      lo = _mm_insert_epi32(lo, at(u + 3 * du, v + 3 * dv), 3);
      hi = _mm_insert_epi32(hi, at(u + 7 * du, v + 7 * dv), 3);
      u += 8 * du;
      v += 8 * dv;
      Store8<MODE, TINT, FADE, KEYED>(dst + i, _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), k);
    }
    if (i < n) {
      alignas(32) int rest[8] = {};
      for (int j = 0; i + j < n; j++, u += du, v += dv) rest[j] = at(u, v);
      const __m256i mask = FirstLanes(n - i);
      StorePart8<MODE, TINT, FADE, KEYED>(dst + i, _mm256_load_si256(reinterpret_cast<const __m256i*>(rest)), mask, k);
    }
  }
}

// How a walk that crosses source rows, or steps more than a pixel, fetches.
enum class Fetch : unsigned char { GATHER, LOADS };

template <PixelMode MODE, bool TINT, bool FADE, Fetch FETCH, bool KEYED>
VECTOR_TARGET void BlendWalk8(const WalkRow* rows, int count, const PixelSource& s, Uint32 du, Uint32 dv,
                              const PixelBlend& b) {
  if (dv == 0 && (du + (1u << FIXED_SHIFT)) <= (2u << FIXED_SHIFT)) {
    BlendRowWalk8<MODE, TINT, FADE, KEYED>(rows, count, s, du, b);
  } else if constexpr (FETCH == Fetch::GATHER) {
    BlendGatheredWalk8<MODE, TINT, FADE, KEYED>(rows, count, s, du, dv, b);
  } else {
    BlendLoadedWalk8<MODE, TINT, FADE, KEYED>(rows, count, s, du, dv, b);
  }
}

template <PixelMode MODE, bool TINT, bool FADE, Fetch FETCH, bool KEYED>
constexpr Blenders VECTOR_BLENDERS_FOR = {BlendRow8<MODE, TINT, FADE, KEYED>, BlendWalk8<MODE, TINT, FADE, FETCH, KEYED>};

template <PixelMode MODE, Fetch FETCH>
Blenders ChooseVectorFor(bool tint, bool fade, bool keyed) {
  if (keyed && !tint && !fade && MODE != PixelMode::COPY) return VECTOR_BLENDERS_FOR<MODE, false, false, FETCH, true>;
  if (tint) {
    return fade ? VECTOR_BLENDERS_FOR<MODE, true, true, FETCH, false> : VECTOR_BLENDERS_FOR<MODE, true, false, FETCH, false>;
  }
  return fade ? VECTOR_BLENDERS_FOR<MODE, false, true, FETCH, false> : VECTOR_BLENDERS_FOR<MODE, false, false, FETCH, false>;
}

template <PixelMode MODE>
Blenders ChooseVectorFor(bool tint, bool fade, bool keyed, Fetch fetch) {
  return fetch == Fetch::GATHER ? ChooseVectorFor<MODE, Fetch::GATHER>(tint, fade, keyed)
                                : ChooseVectorFor<MODE, Fetch::LOADS>(tint, fade, keyed);
}

// Times turned walks of each kind over a small sprite a few times, the two
// in turn, and returns the faster: how fast a gather is differs from
// one processor to another far more than how fast a load is. The walks are
// those a frame is made of: the rows of a sprite's cell turned at a few
// angles, at full size and shrunk, into rows of their own (a row's end is
// rarely a whole group of eight), the cell colour-keyed and blended as it
// is, faded and added, tinted and blended. Each round is some tens of
// thousands of pixels, so that one slow step in a round (a timer tick, a
// frequency change) cannot decide it.
Fetch TimedFetch() {
  constexpr int SIZE = 128, CELL = 48, ROUNDS = 15, TARGET = 96;
  // A disc of opaque pixels in transparent margins, as a sprite's cell.
  std::vector<Uint32> image(SIZE * SIZE), target(TARGET * TARGET);
  for (int y = 0; y < SIZE; y++) {
    for (int x = 0; x < SIZE; x++) {
      const int dx = x - SIZE / 2, dy = y - SIZE / 2;
      const Uint32 colour = static_cast<Uint32>((y * SIZE + x) * 2654435761u) & 0x00FFFFFFu;
      image[y * SIZE + x] = dx * dx + dy * dy < 22 * 22 ? colour | 0xFF000000u : colour;
    }
  }
  const PixelSource s{image.data(), SIZE, SIZE, SIZE};
  const PixelBlend keyedBlend{PixelMode::BLEND, 255, 255, 255, 255};
  const PixelBlend fadedAdd{PixelMode::ADD, 255, 255, 255, 160};
  const PixelBlend tintedBlend{PixelMode::BLEND, 255, 200, 120, 255};
  // The cell in the middle of the image, turned about its centre: each
  // target row's run of pixels whose centres land inside it.
  struct Turn {
    Uint32 du, dv;
    std::vector<WalkRow> rows;
  };
  std::vector<Turn> turns;
  for (double scale : {1.0, 1.6}) {
    for (double angle : {0.35, 0.8, 1.9, 2.6}) {
      const double du = std::cos(angle) * scale, dv = std::sin(angle) * scale;
      Turn turn{static_cast<Uint32>(std::lround(du * 65536)), static_cast<Uint32>(std::lround(dv * 65536)), {}};
      for (int y = 0; y < TARGET; y++) {
        int first = -1, n = 0;
        for (int x = 0; x < TARGET; x++) {
          // The source position of pixel (x, y)'s centre, in cell pixels from the cell's centre.
          const double tx = x + 0.5 - TARGET / 2, ty = y + 0.5 - TARGET / 2;
          const double u = tx * du - ty * dv, v = tx * dv + ty * du;
          if (std::fabs(u) < CELL / 2 - 1 && std::fabs(v) < CELL / 2 - 1) {
            if (first < 0) first = x;
            n = x - first + 1;
          }
        }
        if (first < 0) continue;
        const double tx = first + 0.5 - TARGET / 2, ty = y + 0.5 - TARGET / 2;
        const double u = tx * du - ty * dv + SIZE / 2, v = tx * dv + ty * du + SIZE / 2;
        turn.rows.push_back(WalkRow{target.data() + y * TARGET + first, n, static_cast<Uint32>(std::lround(u * 65536)),
                                    static_cast<Uint32>(std::lround(v * 65536))});
      }
      turns.push_back(std::move(turn));
    }
  }
  auto time = [&](const WalkBlender (&walks)[3]) {
    const PixelBlend* const blends[3] = {&keyedBlend, &fadedAdd, &tintedBlend};
    const auto start = std::chrono::steady_clock::now();
    for (const Turn& turn : turns) {
      for (int kind = 0; kind < 3; kind++) {
        walks[kind](turn.rows.data(), static_cast<int>(turn.rows.size()), s, turn.du, turn.dv, *blends[kind]);
      }
    }
    return std::chrono::steady_clock::now() - start;
  };
  const WalkBlender gathered[3] = {BlendWalk8<PixelMode::BLEND, false, false, Fetch::GATHER, true>,
                                   BlendWalk8<PixelMode::ADD, false, true, Fetch::GATHER, false>,
                                   BlendWalk8<PixelMode::BLEND, true, false, Fetch::GATHER, false>};
  const WalkBlender loaded[3] = {BlendWalk8<PixelMode::BLEND, false, false, Fetch::LOADS, true>,
                                 BlendWalk8<PixelMode::ADD, false, true, Fetch::LOADS, false>,
                                 BlendWalk8<PixelMode::BLEND, true, false, Fetch::LOADS, false>};
  // A round of each first, untimed: the first touches of the pixels and the
  // code are no part of either's speed. Then each round times the two back
  // to back, the first of them taking turns, and the rounds' ratios decide:
  // a stretch of rounds slowed by the machine slows both of a round alike.
  time(gathered);
  time(loaded);
  double ratios[ROUNDS];
  for (int round = 0; round < ROUNDS; round++) {
    std::chrono::steady_clock::duration g, l;
    if (round % 2 == 0) {
      g = time(gathered);
      l = time(loaded);
    } else {
      l = time(loaded);
      g = time(gathered);
    }
    ratios[round] = static_cast<double>(g.count()) / static_cast<double>(std::max<std::int64_t>(1, l.count()));
  }
  std::nth_element(ratios, ratios + ROUNDS / 2, ratios + ROUNDS);
  return ratios[ROUNDS / 2] < 1.0 ? Fetch::GATHER : Fetch::LOADS;
}

// The fetch chosen for this processor: timed once, at the first draw that asks.
Fetch MeasuredFetch() {
  static const Fetch fetch = TimedFetch();
  return fetch;
}

RasterFetch fetchSetting = RasterFetch::TIMED;

Fetch FetchInUse() {
  switch (fetchSetting) {
    case RasterFetch::GATHERS:
      return Fetch::GATHER;
    case RasterFetch::LOADS:
      return Fetch::LOADS;
    case RasterFetch::TIMED:
      break;
  }
  return MeasuredFetch();
}

}  // namespace

bool ChooseVectorBlenders(const PixelBlend& b, bool keyed, Blenders* out) {
  if (!vectorLoopsEnabled || !ProcessorHasAvx2()) return false;
  const bool tint = b.r != 255 || b.g != 255 || b.b != 255;
  const bool fade = b.alpha != 255;
  const Fetch fetch = FetchInUse();
  switch (b.mode) {
    case PixelMode::COPY:
      *out = ChooseVectorFor<PixelMode::COPY>(tint, false, false, fetch);
      break;
    case PixelMode::BLEND:
      *out = ChooseVectorFor<PixelMode::BLEND>(tint, fade, keyed, fetch);
      break;
    case PixelMode::ADD:
      *out = ChooseVectorFor<PixelMode::ADD>(tint, fade, keyed, fetch);
      break;
  }
  return true;
}

Gatherer VectorBilinearRowGatherer() {
  return vectorLoopsEnabled && ProcessorHasAvx2() ? GatherBilinearRow8 : nullptr;
}

RowExpander VectorBgrRowExpander() { return vectorLoopsEnabled && ProcessorHasAvx2() ? ExpandBgrRow8 : nullptr; }

RowFiller VectorRowFiller() { return vectorLoopsEnabled && ProcessorHasAvx2() ? FillRow8 : nullptr; }

bool VectorStretchLoops(RowFilter* filter, RowMixer* mixer) {
  if (!vectorLoopsEnabled || !ProcessorHasAvx2()) return false;
  *filter = FilterRowAcross8;
  *mixer = MixRows8;
  return true;
}

}  // namespace raster

bool RasterUseVectorLoops(bool enabled) {
  RasterFlush();
  raster::vectorLoopsEnabled = enabled;
  return enabled && raster::ProcessorHasAvx2();
}

void RasterChooseFetch(RasterFetch fetch) {
  RasterFlush();
  raster::fetchSetting = fetch;
}

RasterFetch RasterFetchChosen() {
  if (!raster::ProcessorHasAvx2()) return RasterFetch::LOADS;
  return raster::MeasuredFetch() == raster::Fetch::GATHER ? RasterFetch::GATHERS : RasterFetch::LOADS;
}

#else  // no 8-wide loops on this processor or compiler

namespace raster {
bool ChooseVectorBlenders(const PixelBlend&, bool, Blenders*) { return false; }
Gatherer VectorBilinearRowGatherer() { return nullptr; }
RowExpander VectorBgrRowExpander() { return nullptr; }
RowFiller VectorRowFiller() { return nullptr; }
bool VectorStretchLoops(RowFilter*, RowMixer*) { return false; }
}  // namespace raster

bool RasterUseVectorLoops(bool) { return false; }
void RasterChooseFetch(RasterFetch) {}
RasterFetch RasterFetchChosen() { return RasterFetch::LOADS; }

#endif
