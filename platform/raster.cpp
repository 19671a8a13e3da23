// The software rasterizer: every draw is a box, a plain copy or a convex
// polygon (a transformed image is a parallelogram) walked row by row, its
// spans of source pixels sampled through a fixed-point affine map and
// blended by a loop made for the draw's mode, strength and tint.
#include "platform/raster.h"
#include "platform/raster_bands.h"
#include "platform/raster_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace raster;

namespace {

RasterDrawObserver drawObserver = nullptr;
bool skipPixels = false;
bool shortcutsEnabled = true;

// Spans are gathered and blended in pieces of this many pixels (on the stack).
constexpr int CHUNK = 256;
constexpr double FIXED_ONE = 1 << FIXED_SHIFT;
// Beyond these the picture would be nothing a game draws: nothing is drawn.
constexpr double MAX_COORDINATE = 1 << 20;
constexpr double MAX_STEP = 1 << 16;

template <PixelMode MODE>
Blenders ChooseFor(bool tint, bool fade) {
  if (tint) return fade ? BLENDERS_FOR<MODE, true, true> : BLENDERS_FOR<MODE, true, false>;
  return fade ? BLENDERS_FOR<MODE, false, true> : BLENDERS_FOR<MODE, false, false>;
}

// keyed: every source pixel the loops are given has alpha 0 or 255.
Blenders ChooseBlenders(const PixelBlend& b, bool keyed = false) {
  Blenders vector;
  if (ChooseVectorBlenders(b, keyed, &vector)) return vector;
  const bool tint = b.r != 255 || b.g != 255 || b.b != 255;
  const bool fade = b.alpha != 255;
  switch (b.mode) {
    case PixelMode::COPY:
      return ChooseFor<PixelMode::COPY>(tint, false);
    case PixelMode::BLEND:
      return ChooseFor<PixelMode::BLEND>(tint, fade);
    case PixelMode::ADD:
      break;
  }
  return ChooseFor<PixelMode::ADD>(tint, fade);
}

// Nothing changes the target: blending at strength 0.
bool DrawsNothing(const PixelBlend& b) { return b.mode != PixelMode::COPY && b.alpha == 0; }

// The source's pixels land as they are: copied, untinted.
bool PlainCopy(const PixelBlend& b) { return b.mode == PixelMode::COPY && b.r == 255 && b.g == 255 && b.b == 255; }

// A blending draw leaves the target as it is where the source is fully
// transparent, so it may keep to the rows' visible spans.
bool UsesSpans(const PixelSource& s, const PixelBlend& b) {
  return shortcutsEnabled && s.spans != nullptr && b.mode != PixelMode::COPY;
}

// ceil(a / b) for b > 0.
int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

// The clip rectangle within the canvas.
SDL_Rect Bounds(const PixelCanvas& c) {
  const int x1 = std::max(c.clip.x, 0), y1 = std::max(c.clip.y, 0);
  const int x2 = std::min(c.clip.x + c.clip.w, c.width), y2 = std::min(c.clip.y + c.clip.h, c.height);
  return SDL_Rect{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// To 16.16 fixed point; the rounding does not matter as long as one walk
// uses one conversion.
inline int64_t ToFixed(double x) { return static_cast<int64_t>(x * FIXED_ONE); }

// The steps first <= t < end (within 0 <= t < n) of a walk along one source
// row, u stepping du (16.16), whose pixels lie in the row's visible span.
void VisibleSteps(const PixelSource& s, int row, int64_t u, int64_t du, int64_t n, int64_t& first, int64_t& end) {
  const RowSpan& span = s.spans[row];
  const int64_t one = int64_t{1} << FIXED_SHIFT;
  const int64_t a = (int64_t{span.first} - s.spanLeft) * one, b = (int64_t{span.end} - s.spanLeft) * one;
  first = 0;
  end = n;
  if (a >= b) {
    end = 0;
  } else if (du > 0) {  // a <= u + du * t < b
    first = std::max<int64_t>(0, CeilDiv(a - u, du));
    end = std::min(n, CeilDiv(b - u, du));
  } else if (du < 0) {
    first = std::max<int64_t>(0, CeilDiv(u - b + 1, -du));
    end = std::min(n, CeilDiv(u - a + 1, -du));
  } else if (u < a || u >= b) {
    end = 0;
  }
}

// Nearest source pixels, positions outside held at the source's edge.
void GatherNearestHeld(const PixelSource& s, SourceWalk w, int n, Uint32* __restrict out) {
  const Uint32* const pixels = s.pixels;
  const int64_t pitch = s.pitch, right = s.width - 1, bottom = s.height - 1;
  for (int i = 0; i < n; i++, w.u += w.du, w.v += w.dv) {
    const int64_t x = std::clamp<int64_t>(w.u >> FIXED_SHIFT, 0, right);
    const int64_t y = std::clamp<int64_t>(w.v >> FIXED_SHIFT, 0, bottom);
    out[i] = pixels[y * pitch + x];
  }
}

// Samples n pixels along the walk and blends them into dst, a chunk at a time.
void DrawWalk(Uint32* dst, int n, const PixelSource& s, SourceWalk w, Gatherer gather, RowBlender blend,
              const PixelBlend& b) {
  Uint32 buffer[CHUNK];
  while (n > 0) {
    const int k = std::min(n, CHUNK);
    gather(s, w, k, buffer);
    blend(dst, buffer, k, b);
    dst += k;
    n -= k;
    w.u += w.du * k;
    w.v += w.dv * k;
  }
}

// Source rows filtered across for a bilinear stretch without a turn, where
// every target row walks the same columns: each is filtered once however
// many target rows take it. The two rows a target row mixes are kept.
class FilteredRows {
 public:
  static constexpr int MAX_WIDTH = 4096;

  // Forgets the rows kept for the draw before.
  void Begin() {
    if (!VectorStretchLoops(&filter_, &mix_)) {
      filter_ = FilterRowAcross;
      mix_ = MixRows;
    }
    n_ = -1;
  }

  // Draws one target row of n pixels into dst: the walk's bilinear samples.
  void Draw(Uint32* dst, int n, const PixelSource& s, const SourceWalk& w, RowBlender blend, const PixelBlend& b) {
    if (w.u != u_ || n != n_) {
      row_[0] = row_[1] = -1;
      u_ = w.u;
      n_ = n;
    }
    const int64_t v = w.v - (1 << (FIXED_SHIFT - 1)), y = v >> FIXED_SHIFT;
    const Uint32 fy = static_cast<Uint32>(v >> (FIXED_SHIFT - 8)) & 255;
    const int64_t top = std::clamp<int64_t>(y, 0, s.height - 1), bottom = std::clamp<int64_t>(y + 1, 0, s.height - 1);
    const Uint32* a = Row(s, w, top, bottom);
    const Uint32* c = Row(s, w, bottom, top);
    if (PlainCopy(b)) {  // mixed straight into the target (the whole present)
      if (fy == 0) {
        std::memcpy(dst, a, static_cast<size_t>(n) * sizeof(Uint32));
      } else {
        mix_(a, c, fy, n, dst);
      }
      return;
    }
    Uint32 buffer[CHUNK];
    for (int i = 0; i < n; i += CHUNK) {
      const int k = std::min(n - i, CHUNK);
      const Uint32* mixed = a + i;
      if (fy != 0) {  // a weight of 0 takes the top row as it is
        mix_(a + i, c + i, fy, k, buffer);
        mixed = buffer;
      }
      blend(dst + i, mixed, k, b);
    }
  }

 private:
  // Source row y filtered across, kept in the slot that does not hold keep.
  const Uint32* Row(const PixelSource& s, const SourceWalk& w, int64_t y, int64_t keep) {
    for (int slot = 0; slot < 2; slot++) {
      if (row_[slot] == y) return pixels_[slot];
    }
    const int slot = row_[0] == keep ? 1 : 0;
    row_[slot] = y;
    filter_(s.pixels + y * s.pitch, s.width, w.u, w.du, n_, pixels_[slot]);
    return pixels_[slot];
  }

  RowFilter filter_ = FilterRowAcross;
  RowMixer mix_ = MixRows;
  int64_t u_ = 0;
  int n_ = -1;
  int64_t row_[2] = {-1, -1};
  Uint32 pixels_[2][MAX_WIDTH];
};

// The rows of one draw that walk inside the source, kept and handed to its
// walk loop together: the loop's set-up is paid once a batch, not once a
// row. The rows of one draw share no pixel, so they may be blended in any
// order.
class WalkBatch {
 public:
  WalkBatch(WalkBlender walk, const PixelSource& source, int64_t du, int64_t dv, const PixelBlend& blend)
      : walk_(walk), source_(source), du_(static_cast<Uint32>(du)), dv_(static_cast<Uint32>(dv)), blend_(blend) {}

  void Add(Uint32* dst, int n, int64_t u, int64_t v) {
    rows_[count_++] = WalkRow{dst, n, static_cast<Uint32>(u), static_cast<Uint32>(v)};
    if (count_ == SIZE) Flush();
  }

  void Flush() {
    if (count_ > 0) walk_(rows_, count_, source_, du_, dv_, blend_);
    count_ = 0;
  }

 private:
  static constexpr int SIZE = 64;
  WalkBlender walk_;
  const PixelSource& source_;
  Uint32 du_, dv_;
  const PixelBlend& blend_;
  int count_ = 0;
  WalkRow rows_[SIZE];
};

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// The whole rows lo <= y < hi of a range of doubles within [min, max), or false when empty.
bool ClampRange(double lo, double hi, int min, int max, int& outLo, int& outHi) {
  lo = std::max(std::floor(lo), static_cast<double>(min));
  hi = std::min(std::ceil(hi), static_cast<double>(max));
  if (!(lo < hi)) return false;  // also false for NaN
  outLo = static_cast<int>(lo);
  outHi = static_cast<int>(hi);
  return true;
}

// Corner positions are snapped to 1/SUB pixel, so that the inside test of a
// pixel centre is exact integer arithmetic.
constexpr int64_t SUB = 256;

// std::llround (halves away from zero) without the library call, for
// |x| < 2^52: x less its whole part toward zero is exact there.
inline int64_t RoundHalfAway(double x) {
  const int64_t whole = static_cast<int64_t>(x);
  const double rest = x - static_cast<double>(whole);
  return whole + (rest >= 0.5) - (rest <= -0.5);
}

// One slanted edge of a convex polygon as a bound on the pixels x of each
// row: floor(n / d), where n grows by a constant from row to row. It is
// followed as quotient and remainder, so that a row costs no division.
struct EdgeBound {
  int64_t d;       // > 0
  int64_t q, r;    // n divided by d: floor and remainder
  int64_t sq, sr;  // the step of n per row, divided the same way

  void Step() {
    q += sq;
    r += sr;
    const bool carry = r >= d;
    q += carry;
    r -= carry ? d : 0;
  }
};

EdgeBound MakeEdgeBound(int64_t n, int64_t d, int64_t step) {
  EdgeBound e{};
  e.d = d;
  e.q = FloorDiv(n, d);
  e.r = n - e.q * d;
  e.sq = FloorDiv(step, d);
  e.sr = step - e.sq * d;
  return e;
}

// A parallelogram's edges, two a side (see PolygonEdges).
struct TwoASide {
  EdgeBound left1, left2, right1, right2;

  void Row(int64_t& lo, int64_t& hi) {
    lo = std::max({lo, left1.q, left2.q});
    hi = std::min({hi, right1.q, right2.q});
    left1.Step();
    left2.Step();
    right1.Step();
    right2.Step();
  }
};

// A convex polygon's edges as bounds on the pixels x of each of its rows,
// followed row by row: left edges bound the first pixel (x >= q), right
// ones the first past the end (x < q), flat ones take or drop whole rows
// (B >= 0, B growing by K a row).
class PolygonEdges {
 public:
  void AddLeft(const EdgeBound& e) { lefts_[leftCount_++] = e; }
  void AddRight(const EdgeBound& e) { rights_[rightCount_++] = e; }
  void AddFlat(int64_t b, int64_t k) {
    flatB_[flatCount_] = b;
    flatK_[flatCount_++] = k;
  }

  // Narrows the pixels lo <= x < hi of the current row to the polygon's (lo
  // >= hi: none), and moves on to the next row.
  void Row(int64_t& lo, int64_t& hi) {
    for (int e = 0; e < leftCount_; e++) {
      lo = std::max(lo, lefts_[e].q);
      lefts_[e].Step();
    }
    for (int e = 0; e < rightCount_; e++) {
      hi = std::min(hi, rights_[e].q);
      rights_[e].Step();
    }
    for (int e = 0; e < flatCount_; e++) {
      if (flatB_[e] < 0) hi = lo;
      flatB_[e] += flatK_[e];
    }
  }

  // Whether the edges are two a side (a parallelogram's, the common case),
  // which TwoASide follows without a loop.
  bool AreTwoASide() const { return leftCount_ == 2 && rightCount_ == 2 && flatCount_ == 0; }
  TwoASide AsTwoASide() const { return TwoASide{lefts_[0], lefts_[1], rights_[0], rights_[1]}; }

 private:
  EdgeBound lefts_[4], rights_[4];
  int64_t flatB_[4], flatK_[4];
  int leftCount_ = 0, rightCount_ = 0, flatCount_ = 0;
};

// For a turned draw keeping to its source's visible spans: bounds on the
// pixels x of each row beyond which the walk's pixels are transparent. The
// visible texels lie between two lines of each diagonal of the source:
// their column + row and column - row keep within the least and the most the
// spans give. A bound need not be exact, only never inside those lines: each
// is followed in 32.32 fixed point, a row costing an add and a shift, kept a
// hair outside its line (which takes in a pixel more once in some thousands
// of rows).
class DiagonalCuts {
 public:
  // The bounds for rows rows of a walk at (u, v) at pixel x0 of the first
  // row, stepping (du, dv) a pixel and (duRow, dvRow) a row; false when no
  // texel is visible.
  bool Begin(const PixelSource& s, int64_t u, int64_t v, int64_t du, int64_t dv, int64_t duRow, int64_t dvRow,
             int64_t x0, int rows) {
    int64_t minSum = INT64_MAX, maxSum = INT64_MIN, minDifference = INT64_MAX, maxDifference = INT64_MIN;
    if (s.diagonalsKnown) {
      minSum = s.diagonals.minSum;
      maxSum = s.diagonals.maxSum;
      minDifference = s.diagonals.minDifference;
      maxDifference = s.diagonals.maxDifference;
    }
    for (int row = 0; row < s.height && !s.diagonalsKnown; row++) {
      const RowSpan& span = s.spans[row];
      if (span.first >= span.end) continue;
      const int64_t first = int64_t{span.first} - s.spanLeft, last = int64_t{span.end} - s.spanLeft - 1;
      minSum = std::min(minSum, first + row);
      maxSum = std::max(maxSum, last + row);
      minDifference = std::min(minDifference, first - row);
      maxDifference = std::max(maxDifference, last - row);
    }
    if (minSum == INT64_MAX) return false;
    // The share of the source's box that the four cuts take off, its corners
    // (each a right triangle with legs of the length cut off at that corner).
    const int64_t w = s.width, h = s.height;
    const int64_t corners[4] = {minSum, (w + h - 2) - maxSum, (w - 1) - maxDifference, minDifference + (h - 1)};
    int64_t cut = 0;
    for (int64_t c : corners) cut += std::clamp<int64_t>(c, 0, w + h) * std::clamp<int64_t>(c, 0, w + h);
    share_ = static_cast<double>(cut) / (2.0 * static_cast<double>(w * h));
    x0_ = x0;
    followed_ = true;
    leftCount_ = rightCount_ = 0;
    for (Cut& c : lefts_) c = Cut{-FAR, 0};
    for (Cut& c : rights_) c = Cut{FAR, 0};
    // A texel (c, r) holds the positions c <= u / one < c + 1, r <= v / one < r + 1.
    const int64_t one = int64_t{1} << FIXED_SHIFT;
    Add(u + v, duRow + dvRow, du + dv, minSum * one, rows);
    Add(-(u + v), -(duRow + dvRow), -(du + dv), 1 - (maxSum + 2) * one, rows);
    Add(u - v, duRow - dvRow, du - dv, (minDifference - 1) * one + 1, rows);
    Add(v - u, dvRow - duRow, dv - du, 1 - (maxDifference + 1) * one, rows);
    return true;
  }

  // About how much of the source's box the cuts take off (0 to 1); 0 where
  // the draw is too large for the bounds to be followed.
  double Share() const { return followed_ ? share_ : 0; }

  // Narrows the pixels lo <= x < hi of the current row to those that may be
  // visible (lo >= hi: none), and moves on to the next row.
  void Row(int64_t& lo, int64_t& hi) {
    lo = std::max({lo, x0_ + (lefts_[0].at >> 32), x0_ + (lefts_[1].at >> 32)});
    hi = std::min({hi, x0_ + (rights_[0].at >> 32), x0_ + (rights_[1].at >> 32)});
    for (Cut& c : lefts_) c.at += c.step;
    for (Cut& c : rights_) c.at += c.step;
  }

 private:
  // One cut: the bound on k = x - x0 at the current row in 32.32 fixed
  // point, already moved out by a hair and rounded up (so that the whole
  // part is the bound), and its step a row. Each diagonal's two lines bound
  // opposite ends of a row: a line along the rows cuts nothing here and is
  // left at the far end.
  struct Cut {
    int64_t at, step;
  };
  // The lines are followed where their values stay below 2^24 pixels over
  // at most 4,096 rows: the roundings of the start and of every row's step
  // then stay below 2^-20 pixels, and the hair of 2^-12 covers them.
  static constexpr double LIMIT = double(int64_t{1} << 24);
  static constexpr int MAX_ROWS = 1 << 12;
  static constexpr int64_t HAIR = int64_t{1} << 20, ROUND_UP = (int64_t{1} << 32) - 1;

  // base + c * k >= bound for the pixels k = x - x0 of a row, base growing by
  // baseStep from row to row: for c > 0, k >= t = (bound - base) / c, so the
  // first pixel is ceil(t); for c < 0, k <= t, the first past them
  // floor(t) + 1. Taken as ceil(t - hair) and ceil(t + hair), both keep
  // every pixel the exact bound keeps. A line along the rows (c = 0) cuts
  // nothing here.
  void Add(int64_t base, int64_t baseStep, int64_t c, int64_t bound, int rows) {
    if (c == 0) return;
    const double first = double(bound - base) / double(c), step = -double(baseStep) / double(c);
    if (!(std::fabs(first) < LIMIT && std::fabs(step) * rows < LIMIT && rows <= MAX_ROWS)) {
      followed_ = false;
      return;
    }
    const double scale = double(int64_t{1} << 32);
    const bool left = c > 0;
    Cut& cut = left ? lefts_[leftCount_++] : rights_[rightCount_++];
    cut.step = std::llround(step * scale);
    cut.at = std::llround(first * scale) + (left ? -HAIR : HAIR) + ROUND_UP;
  }

  int64_t x0_ = 0;
  double share_ = 0;
  bool followed_ = true;
  static constexpr int64_t FAR = int64_t{1} << 62;
  Cut lefts_[2], rights_[2];
  int leftCount_ = 0, rightCount_ = 0;
};

// Draws the convex polygon of count (3 or 4) corners: the pixels whose
// centres lie inside, the source mapped by the affine map that the first
// three corners define.
void RasterConvex(const PixelCanvas& canvas, const PixelSource& source, const PixelVertex* corners, int count,
                  bool bilinear, const PixelBlend& blend) {
  if (DrawsNothing(blend) || source.width < 1 || source.height < 1) return;
  int64_t X[4], Y[4];
  for (int i = 0; i < count; i++) {
    const PixelVertex& c = corners[i];
    if (!(std::fabs(c.x) < MAX_COORDINATE && std::fabs(c.y) < MAX_COORDINATE) || !Finite(c.u, c.v)) return;
    X[i] = RoundHalfAway(c.x * SUB);
    Y[i] = RoundHalfAway(c.y * SUB);
  }
  // Twice the signed area; the edge tests below want it positive.
  int64_t area2 = 0;
  for (int i = 0; i < count; i++) {
    const int j = (i + 1) % count;
    area2 += X[i] * Y[j] - X[j] * Y[i];
  }
  if (area2 == 0) return;
  const bool reversed = area2 < 0;

  // The source position as an affine function of the target position.
  const double x0 = X[0] / double(SUB), y0 = Y[0] / double(SUB);
  const double ex1 = X[1] / double(SUB) - x0, ey1 = Y[1] / double(SUB) - y0;
  const double ex2 = X[2] / double(SUB) - x0, ey2 = Y[2] / double(SUB) - y0;
  const double det = ex1 * ey2 - ex2 * ey1;
  if (det == 0.0) return;
  const PixelVertex* c = corners;
  const double dudx = std::clamp(((c[1].u - c[0].u) * ey2 - (c[2].u - c[0].u) * ey1) / det, -MAX_STEP, MAX_STEP);
  const double dudy = std::clamp(((c[2].u - c[0].u) * ex1 - (c[1].u - c[0].u) * ex2) / det, -MAX_STEP, MAX_STEP);
  const double dvdx = std::clamp(((c[1].v - c[0].v) * ey2 - (c[2].v - c[0].v) * ey1) / det, -MAX_STEP, MAX_STEP);
  const double dvdy = std::clamp(((c[2].v - c[0].v) * ex1 - (c[1].v - c[0].v) * ex2) / det, -MAX_STEP, MAX_STEP);

  const SDL_Rect area = Bounds(canvas);
  const int64_t minY = *std::min_element(Y, Y + count), maxY = *std::max_element(Y, Y + count);
  int rowLo, rowHi;
  if (!ClampRange(double(FloorDiv(minY, SUB)), double(FloorDiv(maxY, SUB) + 1), area.y, area.y + area.h, rowLo,
                  rowHi)) {
    return;
  }
  // Each edge test at the centre (x + 1/2, y + 1/2) of pixel x in row y is
  // A * x + B >= 0, B growing by K per row: a left edge (A > 0) bounds the
  // first pixel, x >= ceil(-B / A); a right edge (A < 0) the first pixel
  // past the end, x < floor(B / -A) + 1; a flat edge (A = 0) takes or drops
  // the whole row.
  PolygonEdges edges;
  for (int e = 0; e < count; e++) {
    int a = e, b = (e + 1) % count;
    if (reversed) std::swap(a, b);
    const int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
    // A pixel centre on an edge is inside for one of the two polygons
    // sharing it: the rule flips with the edge's direction.
    const int64_t bias = (dy > 0 || (dy == 0 && dx < 0)) ? 0 : 1;
    const int64_t centreY = int64_t{rowLo} * SUB + SUB / 2;
    const int64_t A = -dy * SUB, B = dx * (centreY - Y[a]) - dy * (SUB / 2 - X[a]) - bias, K = dx * SUB;
    if (A > 0) {
      edges.AddLeft(MakeEdgeBound(-B + A - 1, A, -K));
    } else if (A < 0) {
      edges.AddRight(MakeEdgeBound(B - A, -A, K));
    } else {
      edges.AddFlat(B, K);
    }
  }

  // Bilinear samples mix pixels: only nearest ones keep the source's alpha.
  const Blenders blenders = ChooseBlenders(blend, source.keyed && !bilinear);
  const Gatherer vectorBilinearRow = VectorBilinearRowGatherer();
  // The walk through the source in 16.16 fixed point: its start at the
  // centre of the first pixel of each row, at x = area.x, and its steps.
  // It is set at the polygon's own top row and stepped down to the first
  // row drawn, so that a draw clipped to a band of rows walks as it does whole.
  const int64_t du = ToFixed(dudx), dv = ToFixed(dvdx), duRow = ToFixed(dudy), dvRow = ToFixed(dvdy);
  const int64_t topRow = FloorDiv(minY, SUB);
  const double firstX = area.x + 0.5 - x0, firstY = double(topRow) + 0.5 - y0;
  int64_t uRow = ToFixed(c[0].u + dudx * firstX + dudy * firstY) + duRow * (rowLo - topRow);
  int64_t vRow = ToFixed(c[0].v + dvdx * firstX + dvdy * firstY) + dvRow * (rowLo - topRow);
  const int64_t uLimit = (int64_t{source.width} << FIXED_SHIFT) - 1;
  const int64_t vLimit = (int64_t{source.height} << FIXED_SHIFT) - 1;
  // Walks inside the source fit 32 bits when the source and the steps do.
  const int64_t fits32 = int64_t{1} << 31;
  const bool narrow = uLimit < fits32 && vLimit < fits32 && std::abs(du) < fits32 && std::abs(dv) < fits32;
  const bool spans = !bilinear && UsesSpans(source, blend);
  // A turned draw keeping to the spans: the diagonal cuts of its visible texels.
  DiagonalCuts cuts;
  const bool turnedSpans = spans && (dv != 0 || duRow != 0);
  if (turnedSpans && !cuts.Begin(source, uRow, vRow, du, dv, duRow, dvRow, area.x, rowHi - rowLo)) return;
  // Following the cuts costs about as much a row as blending a few pixels:
  // they are followed where they take off a fair share of a draw of many rows.
  const bool useCuts = turnedSpans && cuts.Share() >= 0.08 && rowHi - rowLo >= 16;
  // A bilinear stretch without a turn walks the same columns on every row.
  const int64_t reach = int64_t{1} << 30;
  const bool stretch = shortcutsEnabled && bilinear && dv == 0 && duRow == 0 && std::abs(du) < reach / FilteredRows::MAX_WIDTH;
  // Kept apart from the stack of every draw: the rows are large.
  static thread_local FilteredRows filtered;
  if (stretch) filtered.Begin();
  // The rows that walk inside the source, blended a batch at a time.
  WalkBatch walks(blenders.walk, source, du, dv, blend);
  const bool twoASide = edges.AreTwoASide();
  TwoASide sides = twoASide ? edges.AsTwoASide() : TwoASide{};
  for (int y = rowLo; y < rowHi; y++, uRow += duRow, vRow += dvRow) {
    int64_t lo = area.x, hi = int64_t{area.x} + area.w;  // pixels lo <= x < hi
    if (twoASide) {
      sides.Row(lo, hi);
    } else {
      edges.Row(lo, hi);
    }
    int64_t cutLo = lo, cutHi = hi;
    if (useCuts) cuts.Row(cutLo, cutHi);
    if (lo >= hi) continue;
    int n = static_cast<int>(hi - lo);
    SourceWalk walk{uRow + du * (lo - area.x), vRow + dv * (lo - area.x), du, dv};
    Uint32* dst = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.pitch + lo;
    if (!bilinear) {
      // Inside the source at both ends is inside all along: no holding needed.
      const int64_t u2 = walk.u + du * (n - 1), v2 = walk.v + dv * (n - 1);
      if (narrow && std::min(walk.u, u2) >= 0 && std::max(walk.u, u2) <= uLimit && std::min(walk.v, v2) >= 0 &&
          std::max(walk.v, v2) <= vLimit) {
        if (spans) {
          int64_t first, end;
          if (dv == 0) {
            VisibleSteps(source, static_cast<int>(walk.v >> FIXED_SHIFT), walk.u, du, n, first, end);
          } else {
            first = std::max<int64_t>(0, cutLo - lo);
            end = std::min<int64_t>(n, cutHi - lo);
          }
          if (first >= end) continue;
          n = static_cast<int>(end - first);
          walk.u += du * first;
          walk.v += dv * first;
          dst += first;
        }
        walks.Add(dst, n, walk.u, walk.v);
        continue;
      }
    }
    if (stretch && n <= FilteredRows::MAX_WIDTH && std::abs(walk.u) < reach) {
      filtered.Draw(dst, n, source, walk, blenders.row, blend);
      continue;
    }
    Gatherer gather = GatherNearestHeld;
    if (bilinear) {
      const int64_t u2 = walk.u + du * (n - 1);
      const bool rowWalk = dv == 0 && std::abs(walk.u) < reach && std::abs(u2) < reach && std::abs(du) < reach / 8;
      gather = rowWalk && vectorBilinearRow ? vectorBilinearRow : GatherBilinear;
    }
    DrawWalk(dst, n, source, walk, gather, blenders.row, blend);
  }
  walks.Flush();
}

void FillRectNow(const PixelCanvas& canvas, const SDL_Rect& box, Uint32 color, const PixelBlend& blend) {
  if (DrawsNothing(blend)) return;
  SDL_Rect area = Bounds(canvas), r;
  if (!SDL_IntersectRect(&area, &box, &r)) return;
  const Uint32 pixel = color | 0xFF000000u;
  if (PlainCopy(blend)) {  // a clear among them
    const RowFiller vector = VectorRowFiller(), fill = vector ? vector : FillRow;
    for (int y = r.y; y < r.y + r.h; y++) {
      fill(canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.pitch + r.x, static_cast<size_t>(r.w), pixel);
    }
    return;
  }
  Uint32 row[CHUNK];
  std::fill(row, row + CHUNK, pixel);
  const RowBlender blender = ChooseBlenders(blend).row;
  for (int y = r.y; y < r.y + r.h; y++) {
    Uint32* dst = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.pitch + r.x;
    for (int x = 0; x < r.w; x += CHUNK) blender(dst + x, row, std::min(CHUNK, r.w - x), blend);
  }
}

void BlitNow(const PixelCanvas& canvas, const PixelSource& source, int x, int y, const PixelBlend& blend) {
  if (DrawsNothing(blend)) return;
  SDL_Rect area = Bounds(canvas), r;
  const SDL_Rect box{x, y, source.width, source.height};
  if (!SDL_IntersectRect(&area, &box, &r)) return;
  const RowBlender blender = ChooseBlenders(blend, source.keyed).row;
  const bool plainCopy = PlainCopy(blend);
  const bool spans = UsesSpans(source, blend);
  for (int row = r.y; row < r.y + r.h; row++) {
    int lo = r.x, hi = r.x + r.w;
    if (spans) {
      const RowSpan& span = source.spans[row - y];
      lo = std::max(lo, x + span.first - source.spanLeft);
      hi = std::min(hi, x + span.end - source.spanLeft);
      if (lo >= hi) continue;
    }
    Uint32* dst = canvas.pixels + static_cast<ptrdiff_t>(row) * canvas.pitch + lo;
    const Uint32* src = source.pixels + static_cast<ptrdiff_t>(row - y) * source.pitch + (lo - x);
    if (plainCopy) {
      std::memmove(dst, src, static_cast<size_t>(hi - lo) * sizeof(Uint32));
    } else {
      blender(dst, src, hi - lo, blend);
    }
  }
}

// The corners of the source's box through an affine map.
void MapCorners(const PixelSource& source, const PixelTransform& m, PixelVertex (&corners)[4]) {
  const double w = source.width, h = source.height;
  corners[0] = {m.x0, m.y0, 0, 0};
  corners[1] = {m.xu * w + m.x0, m.yu * w + m.y0, w, 0};
  corners[2] = {m.xu * w + m.xv * h + m.x0, m.yu * w + m.yv * h + m.y0, w, h};
  corners[3] = {m.xv * h + m.x0, m.yv * h + m.y0, 0, h};
}

void LineNow(const PixelCanvas& canvas, int x1, int y1, int x2, int y2, Uint32 color, const PixelBlend& blend) {
  if (DrawsNothing(blend)) return;
  const SDL_Rect area = Bounds(canvas);
  const Uint32 pixel = color | 0xFF000000u;
  const RowBlender blender = ChooseBlenders(blend).row;
  // Step along the longer axis, one pixel per step, the other axis rounded;
  // only the steps inside the clip on that axis are walked.
  int64_t sx = x1, sy = y1, ex = x2, ey = y2;
  const bool steep = std::abs(ey - sy) > std::abs(ex - sx);
  if (steep) {
    std::swap(sx, sy);
    std::swap(ex, ey);
  }
  if (ex < sx) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  const int64_t dx = ex - sx, dy = ey - sy;
  const int first = steep ? area.y : area.x, last = (steep ? area.y + area.h : area.x + area.w) - 1;
  for (int64_t s = std::max<int64_t>(sx, first); s <= std::min<int64_t>(ex, last); s++) {
    const int64_t t = dx == 0 ? sy : sy + FloorDiv(2 * (s - sx) * dy + dx, 2 * dx);
    const int64_t px = steep ? t : s, py = steep ? s : t;
    if (px < area.x || px >= area.x + area.w || py < area.y || py >= area.y + area.h) continue;
    blender(canvas.pixels + py * canvas.pitch + px, &pixel, 1, blend);
  }
}

RasterDrawCall CallOf(RasterDrawCall::Kind kind, const PixelCanvas& canvas, const PixelBlend& blend) {
  RasterDrawCall call{};
  call.kind = kind;
  call.canvas = canvas;
  call.blend = blend;
  return call;
}

}  // namespace

void raster::DrawNow(const RasterDrawCall& d) {
  switch (d.kind) {
    case RasterDrawCall::Kind::FILL:
      FillRectNow(d.canvas, d.box, d.color, d.blend);
      break;
    case RasterDrawCall::Kind::BLIT:
      BlitNow(d.canvas, d.source, d.box.x, d.box.y, d.blend);
      break;
    case RasterDrawCall::Kind::TRANSFORMED: {
      PixelVertex corners[4];
      MapCorners(d.source, d.map, corners);
      RasterConvex(d.canvas, d.source, corners, 4, d.bilinear, d.blend);
      break;
    }
    case RasterDrawCall::Kind::TRIANGLE:
      RasterConvex(d.canvas, d.source, d.corners, 3, d.bilinear, d.blend);
      break;
    case RasterDrawCall::Kind::LINE:
      LineNow(d.canvas, d.box.x, d.box.y, d.box.w, d.box.h, d.color, d.blend);
      break;
  }
}

bool raster::RowsOf(const RasterDrawCall& d, int& top, int& bottom, int& columns) {
  // The rows lo <= y < hi and the columns left <= x < right that the draw may touch.
  double lo = 0, hi = 0, left = 0, right = 0;
  switch (d.kind) {
    case RasterDrawCall::Kind::FILL:
      lo = d.box.y;
      hi = double(d.box.y) + d.box.h;
      left = d.box.x;
      right = double(d.box.x) + d.box.w;
      break;
    case RasterDrawCall::Kind::BLIT:
      lo = d.box.y;
      hi = double(d.box.y) + d.source.height;
      left = d.box.x;
      right = double(d.box.x) + d.source.width;
      break;
    case RasterDrawCall::Kind::LINE:
      lo = std::min(d.box.y, d.box.h);
      hi = std::max(d.box.y, d.box.h) + 1.0;
      left = std::min(d.box.x, d.box.w);
      right = std::max(d.box.x, d.box.w) + 1.0;
      break;
    case RasterDrawCall::Kind::TRANSFORMED:
    case RasterDrawCall::Kind::TRIANGLE: {
      PixelVertex corners[4] = {};
      int count = 3;
      if (d.kind == RasterDrawCall::Kind::TRANSFORMED) {
        MapCorners(d.source, d.map, corners);
        count = 4;
      } else {
        std::copy(d.corners, d.corners + 3, corners);
      }
      lo = hi = corners[0].y;
      left = right = corners[0].x;
      for (int i = 1; i < count; i++) {
        lo = std::min(lo, corners[i].y);
        hi = std::max(hi, corners[i].y);
        left = std::min(left, corners[i].x);
        right = std::max(right, corners[i].x);
      }
      // Corners snap to a fraction of a pixel: a row more on either side.
      lo = std::floor(lo) - 1;
      hi = std::floor(hi) + 2;
      left = std::floor(left) - 1;
      right = std::floor(right) + 2;
      break;
    }
  }
  const SDL_Rect area = Bounds(d.canvas);
  int first, end;
  if (!ClampRange(left, right, area.x, area.x + area.w, first, end)) return false;
  columns = end - first;
  return ClampRange(lo, hi, area.y, area.y + area.h, top, bottom);
}

void RasterExpandBgrRow(const unsigned char* bgr, Uint32* dst, int width, Uint32 keyRgb) {
  const RowExpander vector = VectorBgrRowExpander();
  (vector ? vector : ExpandBgrRow)(bgr, dst, width, keyRgb);
}

void RasterObserveDraws(RasterDrawObserver observer) { drawObserver = observer; }

void RasterSkipPixels(bool skip) {
  RasterFlush();
  skipPixels = skip;
}

void RasterUseShortcuts(bool enabled) {
  RasterFlush();
  shortcutsEnabled = enabled;
}

void RasterDraw(const RasterDrawCall& call) {
  if (drawObserver != nullptr) drawObserver(call);
  if (skipPixels || KeepForBands(call)) return;
  DrawNow(call);
}

void RasterFillRect(const PixelCanvas& canvas, const SDL_Rect& box, Uint32 color, const PixelBlend& blend) {
  RasterDrawCall call = CallOf(RasterDrawCall::Kind::FILL, canvas, blend);
  call.box = box;
  call.color = color;
  RasterDraw(call);
}

void RasterBlit(const PixelCanvas& canvas, const PixelSource& source, int x, int y, const PixelBlend& blend) {
  RasterDrawCall call = CallOf(RasterDrawCall::Kind::BLIT, canvas, blend);
  call.source = source;
  call.box = SDL_Rect{x, y, 0, 0};
  RasterDraw(call);
}

void RasterBlitTransformed(const PixelCanvas& canvas, const PixelSource& source, const PixelTransform& m,
                           bool bilinear, const PixelBlend& blend) {
  RasterDrawCall call = CallOf(RasterDrawCall::Kind::TRANSFORMED, canvas, blend);
  call.source = source;
  call.map = m;
  call.bilinear = bilinear;
  RasterDraw(call);
}

void RasterTriangle(const PixelCanvas& canvas, const PixelSource& source, const PixelVertex corners[3],
                    bool bilinear, const PixelBlend& blend) {
  RasterDrawCall call = CallOf(RasterDrawCall::Kind::TRIANGLE, canvas, blend);
  call.source = source;
  std::copy(corners, corners + 3, call.corners);
  call.bilinear = bilinear;
  RasterDraw(call);
}

void RasterLine(const PixelCanvas& canvas, int x1, int y1, int x2, int y2, Uint32 color, const PixelBlend& blend) {
  RasterDrawCall call = CallOf(RasterDrawCall::Kind::LINE, canvas, blend);
  call.box = SDL_Rect{x1, y1, x2, y2};
  call.color = color;
  RasterDraw(call);
}
