#pragma once
// Internal to platform/: the software rasterizer, used wherever there is no
// hardware renderer (always in the headless back end). Pixels are 32-bit
// 0xAARRGGBB, not premultiplied, and blend the way SDL's renderers blend
// them, so both paths show the same picture. Every operation clips to the
// canvas's clip rectangle and allocates nothing.

#include <SDL.h>

#include <cstddef>

// How a source pixel meets the pixel beneath it.
enum class PixelMode : unsigned char {
  COPY,   // replaces it, alpha included
  BLEND,  // src * a + dst * (1 - a); the target's alpha becomes a + dstA * (1 - a)
  ADD,    // dst + src * a, clamped at 255; the target's alpha stays
};

// The blending of one draw: mode, strength (multiplies the source alpha) and
// colour modulation (the tint; 255 each leaves the colour as it is).
struct PixelBlend {
  PixelMode mode;
  Uint8 alpha;
  Uint8 r, g, b;
};

// Pixels drawn into, and the part of them that drawing may touch.
struct PixelCanvas {
  Uint32* pixels;
  int pitch;  // pixels from one row to the next
  int width, height;
  SDL_Rect clip;
};

// The columns first <= x < end of one source row whose pixels have alpha
// above 0 (none when first >= end).
struct RowSpan {
  Uint16 first, end;
};

// Bounds on the visible pixels (c, r) of a source along its diagonals, c and
// r its own columns and rows: minSum <= c + r <= maxSum and
// minDifference <= c - r <= maxDifference.
struct VisibleDiagonals {
  int minSum, maxSum, minDifference, maxDifference;
};

// Pixels drawn from: an image, a cell or sub-image of one, a rendered text.
struct PixelSource {
  const Uint32* pixels;  // the top-left pixel
  int pitch;
  int width, height;
  // Where known, the visible span of each row (spans[0] the top row's), its
  // columns counted from spanLeft columns left of the source's own first.
  // A blending draw along source rows (plain, stretched, mirrored, scaled)
  // does no work on the pixels outside them.
  const RowSpan* spans = nullptr;
  int spanLeft = 0;
  // With the spans, where found before: their diagonal bounds (a turned
  // draw keeps between them).
  bool diagonalsKnown = false;
  VisibleDiagonals diagonals{};
  // Every pixel's alpha is 0 or 255 (an image without an alpha channel, its
  // colour key transparent): a blend at full strength without a tint then
  // takes each pixel or leaves the target's.
  bool keyed = false;
};

// An affine map from source pixel coordinates (u, v) to the target:
// x = xu * u + xv * v + x0, y = yu * u + yv * v + y0.
struct PixelTransform {
  double xu, xv, x0;
  double yu, yv, y0;
};

// A corner of a textured triangle: target position, source position (pixels).
struct PixelVertex {
  double x, y, u, v;
};

// Converts width pixels of BGR bytes (a 24-bit BMP row) into dst as opaque
// 0xFFRRGGBB, the colour key (0x00RRGGBB) made transparent keeping its colour.
// Reads 3 * width bytes.
void RasterExpandBgrRow(const unsigned char* bgr, Uint32* dst, int width, Uint32 keyRgb);

// Fills the box x <= px < x + w, y <= py < y + h with 0x00RRGGBB (opaque).
void RasterFillRect(const PixelCanvas& canvas, const SDL_Rect& box, Uint32 color, const PixelBlend& blend);

// Draws the source at its own size with its top-left pixel at (x, y).
void RasterBlit(const PixelCanvas& canvas, const PixelSource& source, int x, int y, const PixelBlend& blend);

// Draws the source through an affine map (stretched, mirrored, rotated,
// scaled). A target pixel is covered when its centre maps inside the source;
// it takes the nearest source pixel, or with bilinear the four around it.
void RasterBlitTransformed(const PixelCanvas& canvas, const PixelSource& source, const PixelTransform& map,
                           bool bilinear, const PixelBlend& blend);

// Draws a textured triangle: pixels whose centres lie inside (edges shared by
// two triangles belong to exactly one), the source mapped affinely and held
// at its edges.
void RasterTriangle(const PixelCanvas& canvas, const PixelSource& source, const PixelVertex corners[3],
                    bool bilinear, const PixelBlend& blend);

// Draws a one-pixel line from (x1, y1) to (x2, y2), both ends included.
void RasterLine(const PixelCanvas& canvas, int x1, int y1, int x2, int y2, Uint32 color, const PixelBlend& blend);

// A draw as the rasterizer was handed it, so that a benchmark can replay a
// scene's draws through another renderer. The pointers are the caller's and
// live only as long as its pixels do.
struct RasterDrawCall {
  enum class Kind : unsigned char { FILL, BLIT, TRANSFORMED, TRIANGLE, LINE } kind;
  PixelCanvas canvas;
  PixelSource source;     // BLIT, TRANSFORMED, TRIANGLE
  PixelBlend blend;
  bool bilinear;          // TRANSFORMED, TRIANGLE
  SDL_Rect box;           // FILL: the box; BLIT: x, y; LINE: x1, y1 in x, y and x2, y2 in w, h
  Uint32 color;           // FILL, LINE
  PixelTransform map;     // TRANSFORMED
  PixelVertex corners[3]; // TRIANGLE
};

// Draws a draw as the entry point of its kind draws it (observed, kept for
// the bands, or drawn at once).
void RasterDraw(const RasterDrawCall& call);

// Calls observer with every draw before it is drawn; nullptr (the default) stops.
using RasterDrawObserver = void (*)(const RasterDrawCall&);
void RasterObserveDraws(RasterDrawObserver observer);

// With skip set, every draw is observed as usual and writes no pixel (a
// headless run that needs only the game's state); off by default.
void RasterSkipPixels(bool skip);

// Switches the 8-wide blend loops on (the default) or off, so that tests can
// hold them against the plain ones. Returns true when they are on and the
// processor has them.
bool RasterUseVectorLoops(bool enabled);

// How the 8-wide loops fetch the source pixels of a walk that crosses source
// rows (a turned draw) or steps more than a pixel: with the processor's
// gather instruction, or with one load a pixel ahead of the blend. TIMED
// (the default) takes the one found faster on this processor, timed once at
// the first draw that asks; tests set either to hold it against the other.
enum class RasterFetch : unsigned char { TIMED, GATHERS, LOADS };
void RasterChooseFetch(RasterFetch fetch);
// The one the timing chose (LOADS without the 8-wide loops).
RasterFetch RasterFetchChosen();

// Switches the paths that save work on (the default) or off, so that tests
// can hold them against the general walks: keeping to the sources' visible
// spans, and filtering each source row of a bilinear stretch once.
void RasterUseShortcuts(bool enabled);

// Drawing in horizontal bands on a small fixed pool of worker threads. With
// more than one band the draws on a canvas are kept, in order, and drawn
// together by RasterFlush, or when a draw goes to another canvas or reads
// the one they are kept for: each band by one thread, every draw clipped to
// the band's rows and the order within a band kept, so that the pixels are
// those one thread draws. With one band (the default) every draw is drawn at
// once on the calling thread. A kept draw reads its source when it is drawn
// (a source of one pixel excepted, which is kept by value), so whoever
// reads, resizes or frees pixels a kept draw may use (a target's, a
// source's, their visible spans) flushes first.
// The pool is started here, not per frame; 0 takes RasterBandsForMachine().
void RasterUseBands(int bands);
int RasterBands();
// FLIT_RASTER_BANDS where it is set (1 draws on one thread), otherwise one
// band for each processor this process may run on, at most MAX_RASTER_BANDS.
constexpr int MAX_RASTER_BANDS = 8;
int RasterBandsForMachine();
// Draws every kept draw; returns when their pixels are all drawn.
void RasterFlush();
