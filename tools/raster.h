#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

// Small raster helpers for the data-set builder's art. Everything draws into
// a 32-bit ARGB surface; coordinates are pixels, shapes are filled without
// anti-aliasing so the output is exact and the same on every run.

struct Rgb {
  int r, g, b;
};

inline constexpr Rgb COLOR_KEY{255, 0, 255};

// A canvas owns its surface. `keyed` canvases start filled with the colour key
// (for BMP files), the others start fully transparent (for PNG files).
struct Canvas {
  SDL_Surface* surface = nullptr;
  int width = 0;
  int height = 0;
  bool keyed = false;
};

Canvas CreateCanvas(int width, int height, bool keyed);
void FreeCanvas(Canvas& canvas);

// Writes the canvas in the format the path's extension names (".bmp" as a
// 24-bit BMP whose background is the colour key, anything else as a PNG with
// alpha). Creates missing folders. Returns false on failure.
bool SaveCanvas(const Canvas& canvas, const std::string& path);

// Pixel access (out-of-range writes are ignored). `alpha` 0..255 blends over
// what is there; on keyed canvases a blend is done against the colour behind
// except where that is the key, so edges never mix with magenta.
void PutPixel(Canvas& canvas, int x, int y, Rgb color, int alpha = 255);
// A colour lies near the key when each channel is within KEY_NEAR_DISTANCE of
// the key's; such colours read as the key's glaring magenta (or get keyed out
// by a loose loader), so art never uses them.
inline constexpr int KEY_NEAR_DISTANCE = 64;
bool IsNearKey(Rgb color);  // true also for the key itself
// A colour that is never the key nor near it (the key is reserved for
// transparency): near-key colours are pulled down to a deep violet.
Rgb AvoidKey(Rgb color);
Rgb Shade(Rgb color, double factor);  // factor < 1 darker, > 1 lighter
Rgb Mix(Rgb a, Rgb b, double t);      // t = 0 gives a, 1 gives b

// Makes a rectangle transparent again (the colour key, or alpha 0).
void ClearRect(Canvas& canvas, int x, int y, int w, int h);
void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb color, int alpha = 255);
void FrameRect(Canvas& canvas, int x, int y, int w, int h, Rgb color, int thickness = 1);
// Vertical gradient from `top` to `bottom`.
void FillGradient(Canvas& canvas, int x, int y, int w, int h, Rgb top, Rgb bottom);
void FillCircle(Canvas& canvas, double cx, double cy, double radius, Rgb color, int alpha = 255);
void RingCircle(Canvas& canvas, double cx, double cy, double radius, double width, Rgb color,
                int alpha = 255);
// An ellipse lit from the upper left: the colour brightens toward the light.
void ShadedEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, Rgb color);
// A filled polygon of `count` points (even-odd rule, pixel centres).
void FillPolygon(Canvas& canvas, const double* xs, const double* ys, int count, Rgb color,
                 int alpha = 255);
void DrawLine(Canvas& canvas, double x0, double y0, double x1, double y1, double width, Rgb color,
              int alpha = 255);

// Copies `source` into `target` at (x, y), skipping transparent and keyed pixels.
void Blit(const Canvas& source, Canvas& target, int x, int y);

// Deterministic pseudo-random numbers for textures (never the clock).
struct ArtRandom {
  uint32_t state;
  explicit ArtRandom(uint32_t seed) : state(seed ? seed : 1u) {}
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(n)) : 0; }
};

// FNV-1a hash of a string: stable seeds and colours per file name.
uint32_t HashName(const std::string& text);
// A saturated colour chosen by hash (distinct per kind or file).
Rgb HashColor(uint32_t hash);
