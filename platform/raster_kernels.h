#pragma once
// Internal to the software rasterizer: the per-pixel blend formulas and the
// loops built on them, and the expansion of BMP rows into pixels, shared by
// the plain loops (raster.cpp) and the 8-wide ones (raster_vector.cpp), which
// give the same pixels bit for bit.

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/raster.h"

namespace raster {

// Source positions are walked in 16.16 fixed point.
constexpr int FIXED_SHIFT = 16;

// a * b / 255, rounded, for 8-bit a and b.
inline Uint32 Mul255(Uint32 a, Uint32 b) {
  const Uint32 t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// Divides the two 16-bit lanes (bits 0-15 and 16-31, each at most 255 * 255)
// by 255 with rounding; the results are at bits 0-7 and 16-23.
inline Uint32 Div255Lanes(Uint32 t) {
  t += 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline Uint32 ModulateColor(Uint32 p, const PixelBlend& b) {
  return (p & 0xFF000000u) | Mul255((p >> 16) & 255, b.r) << 16 | Mul255((p >> 8) & 255, b.g) << 8 |
         Mul255(p & 255, b.b);
}

// Blends one source pixel into *d. TINT: modulate the colour; FADE: the
// strength is below 255.
template <PixelMode MODE, bool TINT, bool FADE>
inline void BlendPixel(Uint32* d, Uint32 p, const PixelBlend& b) {
  if constexpr (MODE == PixelMode::COPY) {
    *d = TINT ? ModulateColor(p, b) : p;
  } else {
    Uint32 a = p >> 24;
    if constexpr (FADE) a = Mul255(a, b.alpha);
    if (a == 0) return;
    if constexpr (TINT) p = ModulateColor(p, b);
    const Uint32 q = *d;
    if constexpr (MODE == PixelMode::BLEND) {
      if (a == 255) {
        *d = p | 0xFF000000u;
        return;
      }
      const Uint32 ia = 255 - a;
      // The alpha lane blends 255 over the target's alpha: a + dstA * (1 - a).
      const Uint32 rb = Div255Lanes((p & 0x00FF00FFu) * a + (q & 0x00FF00FFu) * ia);
      const Uint32 ag = Div255Lanes((((p >> 8) & 0xFFu) | 0x00FF0000u) * a + ((q >> 8) & 0x00FF00FFu) * ia);
      *d = rb | (ag << 8);
    } else {
      Uint32 rb = p & 0x00FF00FFu, g = (p >> 8) & 0xFFu;
      if (a != 255) {
        rb = Div255Lanes(rb * a);
        g = Mul255(g, a);
      }
      rb += q & 0x00FF00FFu;
      g += (q >> 8) & 0xFFu;
      rb |= ((rb & 0x01000100u) >> 8) * 0xFFu;  // a lane that passed 255 saturates
      *d = (q & 0xFF000000u) | (rb & 0x00FF00FFu) | (std::min(g, 255u) << 8);
    }
  }
}

// Blends n source pixels into dst.
template <PixelMode MODE, bool TINT, bool FADE>
void BlendRow(Uint32* __restrict dst, const Uint32* src, int n, const PixelBlend& b) {
  for (int i = 0; i < n; i++) BlendPixel<MODE, TINT, FADE>(dst + i, src[i], b);
}

// One target row of a walk through the source: n pixels from dst, the
// nearest source pixel of the first at (u, v) in 16.16 fixed point.
struct WalkRow {
  Uint32* dst;
  int n;
  Uint32 u, v;
};

// Blends the nearest source pixels along walks that all step (du, dv) a
// pixel and stay inside the source (so that 32 bits hold every position on
// them). The rows are one draw's: no two share a target pixel.
template <PixelMode MODE, bool TINT, bool FADE>
void BlendWalk(const WalkRow* rows, int count, const PixelSource& s, Uint32 du, Uint32 dv, const PixelBlend& b) {
  const Uint32* const pixels = s.pixels;
  const size_t pitch = static_cast<size_t>(s.pitch);
  for (int r = 0; r < count; r++) {
    Uint32* const dst = rows[r].dst;
    Uint32 u = rows[r].u, v = rows[r].v;
    if (dv == 0) {
      const Uint32* row = pixels + (v >> FIXED_SHIFT) * pitch;
      for (int i = 0; i < rows[r].n; i++, u += du) BlendPixel<MODE, TINT, FADE>(dst + i, row[u >> FIXED_SHIFT], b);
      continue;
    }
    for (int i = 0; i < rows[r].n; i++, u += du, v += dv) {
      BlendPixel<MODE, TINT, FADE>(dst + i, pixels[(v >> FIXED_SHIFT) * pitch + (u >> FIXED_SHIFT)], b);
    }
  }
}

// Blends n source pixels into dst.
using RowBlender = void (*)(Uint32*, const Uint32*, int, const PixelBlend&);
using WalkBlender = void (*)(const WalkRow*, int, const PixelSource&, Uint32, Uint32, const PixelBlend&);

// The loops made for one draw's blending.
struct Blenders {
  RowBlender row;
  WalkBlender walk;
};

template <PixelMode MODE, bool TINT, bool FADE>
constexpr Blenders BLENDERS_FOR = {BlendRow<MODE, TINT, FADE>, BlendWalk<MODE, TINT, FADE>};

// A walk through the source along one target row, in 16.16 fixed point.
struct SourceWalk {
  int64_t u, v, du, dv;
};

// a + (b - a) * f / 256 on all four channels; f 0-255.
inline Uint32 Lerp(Uint32 a, Uint32 b, Uint32 f) {
  const Uint32 g = 256 - f;
  const Uint32 rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const Uint32 ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

// Bilinear samples (pixel centres at half-integer positions), the four
// neighbours held at the source's edge.
inline void GatherBilinear(const PixelSource& s, SourceWalk w, int n, Uint32* __restrict out) {
  const Uint32* const pixels = s.pixels;
  const int64_t pitch = s.pitch, right = s.width - 1, bottom = s.height - 1;
  const int64_t half = 1 << (FIXED_SHIFT - 1);
  for (int i = 0; i < n; i++, w.u += w.du, w.v += w.dv) {
    const int64_t u = w.u - half, v = w.v - half;
    const int64_t x = u >> FIXED_SHIFT, y = v >> FIXED_SHIFT;
    const Uint32 fx = static_cast<Uint32>(u >> (FIXED_SHIFT - 8)) & 255;
    const Uint32 fy = static_cast<Uint32>(v >> (FIXED_SHIFT - 8)) & 255;
    const int64_t x0 = std::clamp<int64_t>(x, 0, right), x1 = std::clamp<int64_t>(x + 1, 0, right);
    const Uint32* r0 = pixels + std::clamp<int64_t>(y, 0, bottom) * pitch;
    const Uint32* r1 = pixels + std::clamp<int64_t>(y + 1, 0, bottom) * pitch;
    out[i] = Lerp(Lerp(r0[x0], r0[x1], fx), Lerp(r1[x0], r1[x1], fx), fy);
  }
}

// The two halves of bilinear sampling where a walk keeps to one source row
// and every target row walks the same columns (a stretch without a turn):
// each source row is filtered across once, and the target rows mix two of
// them. Together they give what GatherBilinear gives, bit for bit.
//
// n samples across one source row of width pixels, held at its ends, from u
// stepping du (16.16; pixel centres at half-integer positions).
inline void FilterRowAcross(const Uint32* row, int width, int64_t u, int64_t du, int n, Uint32* __restrict out) {
  const int64_t half = 1 << (FIXED_SHIFT - 1), right = width - 1;
  for (int i = 0; i < n; i++, u += du) {
    const int64_t p = u - half, x = p >> FIXED_SHIFT;
    const Uint32 fx = static_cast<Uint32>(p >> (FIXED_SHIFT - 8)) & 255;
    out[i] = Lerp(row[std::clamp<int64_t>(x, 0, right)], row[std::clamp<int64_t>(x + 1, 0, right)], fx);
  }
}

// n pixels of a mixed with b by f (0-255).
inline void MixRows(const Uint32* a, const Uint32* b, Uint32 f, int n, Uint32* __restrict out) {
  for (int i = 0; i < n; i++) out[i] = Lerp(a[i], b[i], f);
}

using RowFilter = void (*)(const Uint32*, int, int64_t, int64_t, int, Uint32*);
using RowMixer = void (*)(const Uint32*, const Uint32*, Uint32, int, Uint32*);

// Their 8-wide forms; false without the 8-wide loops.
bool VectorStretchLoops(RowFilter* filter, RowMixer* mixer);

// A row of BGR bytes (a 24-bit BMP's) as opaque 0xFFRRGGBB, the key colour
// (0x00RRGGBB) transparent keeping its colour; four pixels (three words) a step.
inline Uint32 OpaqueUnlessKey(Uint32 rgb, Uint32 key) {
  return rgb | (static_cast<Uint32>(-(rgb != key)) & 0xFF000000u);
}
inline void ExpandBgrRow(const unsigned char* src, Uint32* dst, int width, Uint32 key) {
  int x = 0;
  for (; x + 4 <= width; x += 4, src += 12) {
    Uint32 w0, w1, w2;
    std::memcpy(&w0, src, 4);
    std::memcpy(&w1, src + 4, 4);
    std::memcpy(&w2, src + 8, 4);
    if constexpr (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
      w0 = SDL_Swap32(w0);
      w1 = SDL_Swap32(w1);
      w2 = SDL_Swap32(w2);
    }
    dst[x] = OpaqueUnlessKey(w0 & 0xFFFFFFu, key);
    dst[x + 1] = OpaqueUnlessKey((w0 >> 24) | ((w1 & 0xFFFFu) << 8), key);
    dst[x + 2] = OpaqueUnlessKey((w1 >> 16) | ((w2 & 0xFFu) << 16), key);
    dst[x + 3] = OpaqueUnlessKey(w2 >> 8, key);
  }
  for (; x < width; x++, src += 3) {
    dst[x] = OpaqueUnlessKey((static_cast<Uint32>(src[2]) << 16) | (static_cast<Uint32>(src[1]) << 8) | src[0], key);
  }
}
using RowExpander = void (*)(const unsigned char*, Uint32*, int, Uint32);

// The 8-wide expansion of BGR rows; nullptr without the 8-wide loops.
RowExpander VectorBgrRowExpander();

// Sets n pixels to value: copies of a block of it, far faster than a store
// per pixel.
inline void FillRow(Uint32* dst, size_t n, Uint32 value) {
  constexpr size_t BLOCK = 256;
  Uint32 block[BLOCK];
  std::fill(block, block + BLOCK, value);
  for (; n >= BLOCK; n -= BLOCK, dst += BLOCK) std::memcpy(dst, block, sizeof block);
  std::memcpy(dst, block, n * sizeof(Uint32));
}
using RowFiller = void (*)(Uint32*, size_t, Uint32);

// Its 8-wide form (a store of eight a step); nullptr without the 8-wide loops.
RowFiller VectorRowFiller();

// Samples n source pixels along a walk into out.
using Gatherer = void (*)(const PixelSource&, SourceWalk, int, Uint32*);

// The 8-wide bilinear sampling of a walk along a source row (dv = 0) whose
// positions, and eight of its steps, stay within +-2^30; nullptr without
// the 8-wide loops.
Gatherer VectorBilinearRowGatherer();

// The 8-wide loops for this blend where the processor has them (AVX2);
// false when it has not or they are switched off. keyed: every source pixel
// the loops are given has alpha 0 or 255.
bool ChooseVectorBlenders(const PixelBlend& b, bool keyed, Blenders* out);

}  // namespace raster
