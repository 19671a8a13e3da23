// The map chip sheets: each stage's terrain, back tiles and the two
// background layers, painted in the stage's own motif. Terrain is lit and at
// full value; everything behind it is dark and low in contrast, with no
// shapes or colours that could pass for terrain, pickups, bullets or enemies.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/art.h"
#include "tools/chip_layout.h"

namespace {

constexpr double PI = 3.14159265358979323846;

enum class Motif { ROCK, PLATES, CRYSTAL, FLESH, ICE, CONDUIT, FORTRESS, SKY };

struct StageLook {
  Motif motif;
  Rgb solid;   // terrain body
  Rgb lit;     // the lit surface line of the terrain
  Rgb back;    // back tiles
  Rgb glow;    // the back tiles' dim lights
  Rgb skyTop;  // far layer, top band
  Rgb skyLow;  // far layer, lowest band
  Rgb ridge;   // near layer
};

// Stage 8 draws stage 7's tile sheets; its own are the two sky layers.
const StageLook LOOKS[8] = {
    // 1: the mine: ochre rock in strata and cracks, timber props behind.
    {Motif::ROCK, {176, 128, 84}, {244, 212, 160}, {58, 44, 34}, {70, 84, 78}, {14, 10, 8}, {50, 38, 30}, {60, 46, 36}},
    // 2: the works: riveted steel plates, trusses and vents behind.
    {Motif::PLATES, {150, 162, 178}, {232, 240, 252}, {36, 42, 52}, {52, 70, 78}, {8, 10, 16}, {38, 44, 56}, {44, 50, 62}},
    // 3: the crystal caves: faceted cyan crystal, a faint glow behind.
    {Motif::CRYSTAL, {84, 196, 206}, {218, 255, 255}, {26, 28, 58}, {44, 52, 96}, {6, 6, 24}, {30, 28, 70}, {36, 34, 80}},
    // 4: the hive: flesh in cells and membranes, veins and sacs behind.
    {Motif::FLESH, {198, 108, 92}, {255, 200, 172}, {54, 22, 26}, {84, 34, 34}, {16, 4, 8}, {58, 20, 26}, {68, 28, 34}},
    // 5: the frozen lake: cracked pale ice, deep water behind.
    {Motif::ICE, {174, 212, 238}, {250, 255, 255}, {16, 36, 62}, {30, 62, 92}, {4, 10, 28}, {20, 48, 86}, {28, 58, 92}},
    // 6: the engine decks: olive conduits and clamps, cable runs behind.
    {Motif::CONDUIT, {134, 172, 98}, {222, 252, 170}, {28, 38, 30}, {40, 66, 60}, {6, 10, 8}, {30, 42, 34}, {36, 48, 38}},
    // 7: the fortress: pale dressed stone, dark masonry behind.
    {Motif::FORTRESS, {170, 160, 180}, {246, 240, 255}, {38, 32, 46}, {88, 56, 42}, {8, 6, 16}, {40, 30, 56}, {46, 38, 60}},
    // 8: the ending's dawn sky over the clouds.
    {Motif::SKY, {170, 160, 180}, {246, 240, 255}, {38, 32, 46}, {88, 56, 42}, {6, 10, 36}, {96, 50, 62}, {58, 50, 80}},
};

struct Chip {
  int x, y, w, h;
};

uint32_t Mix32(uint32_t a) {
  a ^= a >> 16;
  a *= 0x7feb352du;
  a ^= a >> 15;
  a *= 0x846ca68bu;
  a ^= a >> 16;
  return a;
}
double Hash01(int i, int j, uint32_t seed) {
  uint32_t h = Mix32(static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^ seed);
  return (h & 0xFFFFFF) / double(0x1000000);
}
int Mod(int a, int n) { return ((a % n) + n) % n; }
double FMod(double a, double n) { return a - n * std::floor(a / n); }

// Smooth value noise 0..1 on a lattice of `step` pixels that repeats every
// `period` pixels both ways, so neighbouring chips join without a seam.
double Noise(double x, double y, int step, int period, uint32_t seed) {
  const int n = std::max(1, period / step);
  const double fx = x / step, fy = y / step;
  const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fy));
  double u = fx - i, v = fy - j;
  u = u * u * (3 - 2 * u), v = v * v * (3 - 2 * v);
  auto at = [&](int a, int b) { return Hash01(Mod(a, n), Mod(b, n), seed); };
  const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * u;
  const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * u;
  return top + (bottom - top) * v;
}

// Distances to the nearest and second-nearest cell centre of a jittered grid
// of `step` pixels repeating every `period`: cells with membranes between.
void Cells(double x, double y, int step, int period, uint32_t seed, double& d1, double& d2) {
  const int n = std::max(1, period / step);
  const int i = static_cast<int>(std::floor(x / step)), j = static_cast<int>(std::floor(y / step));
  d1 = d2 = 1e9;
  for (int b = j - 1; b <= j + 1; ++b)
    for (int a = i - 1; a <= i + 1; ++a) {
      const double px = (a + 0.2 + 0.6 * Hash01(Mod(a, n), Mod(b, n), seed)) * step;
      const double py = (b + 0.2 + 0.6 * Hash01(Mod(a, n), Mod(b, n), seed + 1)) * step;
      const double d = std::hypot(x - px, y - py);
      if (d < d1) d2 = d1, d1 = d;
      else if (d < d2) d2 = d;
    }
}

Rgb Clamp(Rgb c) { return AvoidKey(Rgb{std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255)}); }

// ---- terrain ------------------------------------------------------------------

// The terrain's own texture at chip point (x, y) of 32 x 32, before the
// surface light: the colour of the mass. `second` is the variant texture.
Rgb TerrainTexel(const StageLook& L, double x, double y, bool second) {
  switch (L.motif) {
    case Motif::ROCK: {
      const uint32_t seed = second ? 14 : 11;
      const double n = 0.6 * Noise(x, y, 8, 32, seed) + 0.4 * Noise(x, y, 4, 32, seed + 1);
      const double strata = 0.5 + 0.5 * std::sin((y + 4 * Noise(x, y, 16, 32, seed + 2)) * 2 * PI * 3 / 32);
      double v = 0.74 + 0.26 * n + 0.1 * strata;
      if (second) {
        // Fractured rock: a crack wandering down the strata, lit on one side.
        const double crack = FMod(x + 6 * std::sin(y * 2 * PI / 32) + 5 * Noise(x, y, 8, 32, seed + 3), 16) - 8;
        if (std::fabs(crack) < 0.9) v = 0.5;
        else if (crack > 0 && crack < 2.2) v += 0.14;
      }
      return Shade(L.solid, v);
    }
    case Motif::PLATES: {
      const int size = second ? 32 : 16;
      const double gx = FMod(x, size), gy = FMod(y, size);
      double v = 0.9 + 0.06 * Noise(x, y, 8, 32, 21);
      if (gx < 1 || gy < 1) return Shade(L.solid, 0.42);
      if (gx < 2.5 || gy < 2.5) v = 1.12;
      else if (gx > size - 2 || gy > size - 2) v = 0.72;
      if (second) {
        // Tread plate: raised diamonds.
        const double a = FMod(x + y, 8), b = FMod(x - y, 8);
        if ((a < 1.2 || b < 1.2) && gx > 3 && gy > 3 && gx < size - 3 && gy < size - 3) v = 1.06;
      } else {
        for (double cx : {4.5, 11.5})
          for (double cy : {4.5, 11.5}) {
            const double d = std::hypot(gx - cx, gy - cy);
            if (d < 1.6) v = gx < cx || gy < cy ? 1.3 : 1.1;
            else if (d < 2.4 && gx > cx && gy > cy) v = 0.62;
          }
      }
      return Shade(L.solid, v);
    }
    case Motif::CRYSTAL: {
      const int size = second ? 8 : 16;
      const int i = static_cast<int>(x / size), j = static_cast<int>(y / size);
      const double gx = x - i * size, gy = y - j * size;
      const bool upper = second ? gx + gy < size : gx > gy;
      const double facet = Hash01(Mod(i, 32 / size) * 2 + upper, Mod(j, 32 / size), second ? 37 : 31);
      const double diag = second ? std::fabs(gx + gy - size) : std::fabs(gx - gy);
      double v = 0.72 + 0.42 * facet;
      Rgb col = Mix(L.solid, L.lit, 0.1 + 0.25 * facet);
      if (diag < 1.0 || gx < 1 || gy < 1) col = Mix(col, L.lit, 0.55);  // glinting facet edges
      if (second && Hash01(i, j, 39) > 0.8 && std::hypot(gx - size / 2.0, gy - size / 2.0) < 1.2)
        return L.lit;
      return Shade(col, v);
    }
    case Motif::FLESH: {
      double d1, d2;
      Cells(x, y, second ? 8 : 16, 32, second ? 47 : 41, d1, d2);
      const double step = second ? 8.0 : 16.0;
      if (d2 - d1 < 1.4) return Shade(L.solid, 0.5);  // membranes
      double v = 1.08 - 0.38 * std::min(1.0, d1 / (step * 0.7));
      Rgb col = Shade(L.solid, v);
      if (d1 < step * 0.18) col = Mix(col, L.lit, 0.5);  // the wet shine of each cell
      return col;
    }
    case Motif::ICE: {
      double v = 0.88 + 0.1 * Noise(x, y, 16, 32, 51);
      if (second) v = 0.8 + 0.22 * Noise(x, y, 4, 32, 53);
      // Cracks along two slants, a bright line with a shadow beside it.
      const double c1 = FMod(x * 0.5 + y, 32), c2 = FMod(x - y * 0.5 + 7, 32);
      if (c1 < 1.0 || c2 < 1.0) return Mix(L.solid, L.lit, 0.8);
      if (c1 < 2.2 || c2 < 2.2) v *= 0.78;
      return Shade(L.solid, v);
    }
    case Motif::CONDUIT: {
      // Pipes 8 wide, across (or, in the variant, upright), with clamps.
      const double along = second ? y : x, across = second ? x : y;
      const double g = FMod(across, 8), c = FMod(along, 16);
      double v = 0.55 + 0.55 * std::sin(PI * (g + 0.5) / 8);
      if (c > 6 && c < 10) v = 0.5 + 0.45 * std::sin(PI * (g + 0.5) / 8) + (c < 7 ? 0.35 : 0.0);
      if (g < 0.8) v = 0.4;
      return Shade(L.solid, v);
    }
    case Motif::FORTRESS:
    case Motif::SKY: {
      // Courses of three to a chip, each set off by a third of a stone.
      const double bw = second ? 32 : 16, bh = second ? 16 : 32 / 3.0;
      const int row = static_cast<int>(y / bh), rows = static_cast<int>(std::lround(32 / bh));
      const double shift = 3 + Mod(row, rows) * bw / 3.0;
      const double gx = FMod(x + shift, bw), gy = FMod(y, bh);
      if (gx < 1 || gy < 1) return Shade(L.solid, 0.48);  // mortar
      const int id = static_cast<int>(std::floor((x + shift) / bw));
      double v = 0.8 + 0.18 * Hash01(Mod(id, static_cast<int>(32 / bw)), Mod(row, rows), 61) +
                 0.08 * Noise(x, y, 4, 32, 62);
      if (gy < 2.5) v += 0.12;
      if (gy > bh - 1.5) v -= 0.15;
      return Shade(L.solid, v);
    }
  }
  return L.solid;
}

void PaintTerrainChip(Canvas& cv, const Chip& c, const StageLook& L, int chip) {
  // The inside of a mass takes the first texture without the lit surface.
  const bool inside = chip == TERRAIN_CHIP_INSIDE;
  const int code = inside ? 1 : chip % TERRAIN_CHIP_VARIANT;
  const bool second = !inside && chip >= TERRAIN_CHIP_VARIANT && chip < 2 * TERRAIN_CHIP_VARIANT;
  if (chip >= 2 * TERRAIN_CHIP_VARIANT || !IsTerrainCode(code)) return;  // empty chips
  const TileShape s = GetShapeOfCode(code);
  for (int x = 0; x < c.w; ++x) {
    const double px = (x + 0.5) * 32.0 / c.w;
    const double top = s.topLeft + (s.topRight - s.topLeft) * px / 32.0;
    const double bottom = s.bottomLeft + (s.bottomRight - s.bottomLeft) * px / 32.0;
    for (int y = 0; y < c.h; ++y) {
      const double py = (y + 0.5) * 32.0 / c.h;
      if (py < top || py > bottom) continue;
      Rgb col = TerrainTexel(L, px, py, second);
      if (!inside) {
        // The open side is lit: the top of a floor, the underside of a ceiling.
        const double surface = code < 16 ? py - top : bottom - py;
        if (surface < 2.0) col = L.lit;
        else if (surface < 3.5) col = Mix(L.lit, col, 0.55);
        else if (surface < 5.0) col = Shade(col, 0.82);
      }
      PutPixel(cv, c.x + x, c.y + y, Clamp(col));
    }
  }
}

// ---- back tiles ---------------------------------------------------------------

// How the back tiles vary around their base: a factor kept within 0.7..1.45
// so that nothing behind the terrain reaches the terrain's contrast, and a
// share of the dim light colour.
struct BackTexel {
  double value = 1.0;
  double light = 0.0;
};

double Band(double d, double half) { return std::clamp(1.0 - std::fabs(d) / half, 0.0, 1.0); }

BackTexel BackWall(Motif m, double x, double y) {
  BackTexel t;
  switch (m) {
    case Motif::ROCK: t.value = 0.85 + 0.3 * Noise(x, y, 8, 32, 71); break;
    case Motif::PLATES:
      t.value = (FMod(x, 32) < 1 || FMod(y, 16) < 1) ? 0.78 : 0.95 + 0.08 * Noise(x, y, 16, 32, 72);
      break;
    case Motif::CRYSTAL: {
      const bool line = std::fabs(FMod(x + y, 32) - 16) < 0.8 || std::fabs(FMod(x - y, 32) - 16) < 0.8;
      t.value = line ? 1.22 : 0.95;
      break;
    }
    case Motif::FLESH: {
      double d1, d2;
      Cells(x, y, 16, 32, 73, d1, d2);
      t.value = d2 - d1 < 1.5 ? 1.3 : 0.9 + 0.1 * Noise(x, y, 8, 32, 74);
      break;
    }
    case Motif::ICE:  // streaks running down the ice
      t.value = 0.85 + 0.2 * Noise(x, 0, 4, 32, 75) + 0.1 * Noise(x, y, 16, 32, 78);
      break;
    case Motif::CONDUIT: t.value = FMod(y, 4) < 1 ? 0.8 : 1.0 + 0.06 * Noise(x, y, 8, 32, 76); break;
    case Motif::FORTRESS:
    case Motif::SKY: {
      const int row = static_cast<int>(y / 16);
      const double gx = FMod(x + (row % 2) * 16, 32);
      t.value = (gx < 1 || FMod(y, 16) < 1) ? 0.75 : 0.95 + 0.1 * Noise(x, y, 8, 32, 77);
      break;
    }
  }
  return t;
}

// A light in the wall: never a square or a disc, always soft and dim.
BackTexel BackLight(Motif m, double x, double y) {
  BackTexel t = BackWall(m, x, y);
  const double cx = x - 16, cy = y - 16;
  switch (m) {
    case Motif::ROCK:  // a vein of ore running across the rock
      t.light = 0.7 * Band(cy - 0.4 * cx + 3 * std::sin(x * 0.4), 1.6);
      break;
    case Motif::PLATES:  // a vent grille
      if (std::fabs(cx) < 10 && std::fabs(cy) < 7) t.value = FMod(y, 3) < 1.2 ? 0.7 : 1.15, t.light = 0.25;
      break;
    case Motif::CRYSTAL:
    case Motif::FLESH:  // a soft glow behind the wall
      t.light = 0.75 * std::exp(-(cx * cx + cy * cy) / 60.0);
      break;
    case Motif::ICE:  // light falling through the ice
      t.light = 0.6 * Band(cx + 0.3 * cy, 5) * (1 - y / 40);
      break;
    case Motif::CONDUIT:  // a strip of status lamps
      if (std::fabs(cy) < 1.5 && std::fabs(cx) < 12) t.light = FMod(x, 8) < 5 ? 0.7 : 0.2;
      break;
    case Motif::FORTRESS:
    case Motif::SKY:  // an arrow slit with fire beyond
      if (std::fabs(cx) < 2 && std::fabs(cy) < 11) t.value = 0.55, t.light = 0.55 * (1 - std::fabs(cy) / 11);
      break;
  }
  return t;
}

// An upright support (along y), or a cross beam when `across`.
BackTexel BackSupport(Motif m, double x, double y, bool across) {
  const double u = across ? y : x, w = across ? x : y;  // u across the support, w along it
  BackTexel t = BackWall(m, x, y);
  const double d = u - 16;
  switch (m) {
    case Motif::ROCK:  // timber props with their grain
      if (std::fabs(d) < 5)
        t.value = 1.15 + 0.15 * std::sin(u * 2.4 + Noise(x, y, 8, 32, 81) * 3) - (std::fabs(d) > 4 ? 0.3 : 0);
      break;
    case Motif::PLATES: {  // a truss: two rails and a zigzag between
      const double zig = FMod(w, 16) - 8 - d * 8 / 6.0 * (FMod(w, 32) < 16 ? 1 : -1);
      if (std::fabs(std::fabs(d) - 7) < 1.2) t.value = 1.2;
      else if (std::fabs(d) < 6 && std::fabs(zig) < 1.2) t.value = 1.1;
      break;
    }
    case Motif::CRYSTAL:  // a faint column of light
      t.light = 0.4 * Band(d, 6);
      break;
    case Motif::FLESH:  // a sinew
      if (std::fabs(d - 3 * std::sin(w * 2 * PI / 32)) < 3) t.value = 1.3 - 0.1 * std::fabs(d);
      break;
    case Motif::ICE:  // a frozen column
      t.value += 0.35 * Band(d, 7) * (0.7 + 0.3 * Noise(x, y, 8, 32, 82));
      break;
    case Motif::CONDUIT:  // a bundle of cables
      for (double k : {-5.0, 0.0, 5.0})
        if (std::fabs(d - k) < 1.5) t.value = 1.3 - 0.2 * std::fabs(d - k);
      break;
    case Motif::FORTRESS:
    case Motif::SKY:  // a pilaster
      if (std::fabs(d) < 7) t.value = std::fabs(d) > 6 ? 0.7 : FMod(w, 16) < 1 ? 0.8 : 1.18;
      break;
  }
  return t;
}

void PaintBackChip(Canvas& cv, const Chip& c, const StageLook& L, int chip) {
  const int kind = chip % 8;
  if (kind < BACK_CHIP_PANEL || kind >= BACK_CHIP_COUNT) return;  // empty chips
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const double px = (x + 0.5) * 32.0 / c.w, py = (y + 0.5) * 32.0 / c.h;
      BackTexel t = kind == BACK_CHIP_PANEL    ? BackWall(L.motif, px, py)
                    : kind == BACK_CHIP_WINDOW ? BackLight(L.motif, px, py)
                    : kind == BACK_CHIP_GIRDER ? BackSupport(L.motif, px, py, false)
                    : kind == BACK_CHIP_PIPE_H ? BackSupport(L.motif, px, py, true)
                                               : BackSupport(L.motif, px, py, false);
      const double value = std::clamp(t.value, 0.7, 1.45);
      PutPixel(cv, c.x + x, c.y + y, Clamp(Mix(Shade(L.back, value), L.glow, std::clamp(t.light, 0.0, 0.8))));
    }
}

// ---- background layers ----------------------------------------------------------

// Far chip `band` (0 top .. 15 bottom) is drawn at the layer's row band / 2 and
// reaches two bands down, so rows join: y here runs over the whole layer.
Rgb FarTexel(const StageLook& L, double x, double layerY) {
  const double t = std::clamp(layerY / (17 * 32.0), 0.0, 1.0);
  Rgb col = Mix(L.skyTop, L.skyLow, t);
  double v = 1.0, light = 0.0;
  switch (L.motif) {
    case Motif::ROCK:  // far walls of the mine and stalactites overhead
      v = 0.85 + 0.3 * Noise(x, layerY, 16, 64, 91);
      if (layerY < 48 + 20 * Noise(x, 0, 8, 64, 92) * Band(FMod(x, 16) - 8, 8)) v *= 1.25;
      break;
    case Motif::PLATES:  // the haze of the halls, far pillars
      if (std::fabs(FMod(x, 64) - 20) < 5 || std::fabs(FMod(x, 64) - 50) < 2) v = 1.25;
      if (FMod(layerY, 96) < 3) v = 1.2;
      break;
    case Motif::CRYSTAL:  // a faint shimmer and a few glints
      v = 0.9 + 0.25 * Band(FMod(x * 0.5 + layerY * 0.3, 48) - 24, 16);
      if (Hash01(static_cast<int>(x), static_cast<int>(layerY), 93) > 0.996) light = 0.5;
      break;
    case Motif::FLESH: {  // a web of veins
      double d1, d2;
      Cells(x, layerY, 32, 64, 94, d1, d2);
      v = d2 - d1 < 2.0 ? 1.35 : 0.95;
      break;
    }
    case Motif::ICE:  // light rays from the surface above
      v = 1.0 + 0.45 * Band(FMod(x + layerY * 0.4, 64) - 32, 9) * std::max(0.0, 1 - layerY / 400);
      break;
    case Motif::CONDUIT:  // cable runs across the dark
      if (FMod(layerY, 24) < 2 || std::fabs(FMod(x, 64) - 40) < 1.2) v = 1.3;
      break;
    case Motif::FORTRESS:  // a night sky, far towers low down
      if (Hash01(static_cast<int>(x), static_cast<int>(layerY), 95) > 0.994 && layerY < 200) light = 0.35;
      if (layerY > (std::fabs(FMod(x, 64) - 32) < 6 ? 400 : 460)) v = 0.7;
      break;
    case Motif::SKY:  // dawn: streaks of cloud
      v = 1.0 + 0.3 * std::max(0.0, Noise(x, layerY * 3, 32, 64, 96) - 0.45) * 2;
      break;
  }
  col = Shade(col, v);
  if (light > 0) col = Mix(col, Rgb{150, 150, 170}, light);
  return col;
}

void PaintFarChip(Canvas& cv, const Chip& c, const StageLook& L, int chip) {
  const int band = chip % FAR_CHIP_BANDS;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const double px = (x + 0.5) * 64.0 / c.w, py = (y + 0.5) * 64.0 / c.h;
      PutPixel(cv, c.x + x, c.y + y, Clamp(FarTexel(L, px, band * 32 + py)));
    }
}

// The height of a near ridge from its chip's top at x (0..64); every ridge
// meets its neighbours at the same height on both sides.
double RidgeHeight(Motif m, int k, double x) {
  const double u = x / 64.0, edge = 36;
  const double lift = std::sin(PI * u);  // 0 at both sides
  switch (m) {
    case Motif::ROCK: {
      const double jag = Noise(x, k * 16, 4, 64, 101 + k) - 0.5;
      return edge - lift * (14 + 6 * k + 10 * jag);
    }
    case Motif::PLATES: {  // roofs of far sheds
      const int step = static_cast<int>(u * 4);
      return step == 0 || step == 3 ? edge : edge - 8 - 6 * ((step + k) % 3);
    }
    case Motif::CRYSTAL: {  // spires
      double h = edge;
      for (int p = 0; p < 2; ++p) {
        const double pc = 18 + 28 * p + 4 * k, width = 8 + 2 * ((p + k) % 2);
        h = std::min(h, edge - (20 + 6 * ((p + k) % 3)) * std::max(0.0, 1 - std::fabs(x - pc) / width));
      }
      return h;
    }
    case Motif::FLESH:  // swollen mounds
      return edge - lift * 10 - 12 * std::exp(-std::pow((x - 24 - 8 * k) / 9.0, 2));
    case Motif::ICE:  // a smooth drift
      return edge - lift * (10 + 4 * k);
    case Motif::CONDUIT: {  // tanks and stacks
      const double tank = 14 * std::sqrt(std::max(0.0, 1 - std::pow((x - 24) / 14.0, 2)));
      const bool stack = std::fabs(x - 48 + 6 * k) < 3;
      return std::min(edge - tank, stack ? edge - 26.0 : edge);
    }
    case Motif::FORTRESS:  // battlements, one tower per ridge
      if (std::fabs(x - 20 - 10 * k) < 7) return edge - 24;
      return FMod(x, 16) < 8 ? edge - 6 : edge;
    case Motif::SKY:  // cloud tops
      return edge - lift * 6 - 10 * std::max(0.0, std::sin(PI * FMod(x + 10 * k, 32) / 32));
  }
  return edge;
}

void PaintNearChip(Canvas& cv, const Chip& c, const StageLook& L, int chip) {
  const bool ridge = chip >= NEAR_CHIP_RIDGE && chip < NEAR_CHIP_RIDGE + NEAR_CHIP_RIDGE_COUNT;
  if (!ridge && chip != NEAR_CHIP_BODY) return;
  for (int x = 0; x < c.w; ++x) {
    const double px = (x + 0.5) * 64.0 / c.w;
    const double top = ridge ? RidgeHeight(L.motif, chip - NEAR_CHIP_RIDGE, px) : -1000;
    for (int y = 0; y < c.h; ++y) {
      const double py = (y + 0.5) * 64.0 / c.h;
      if (py < top) continue;
      const double depth = py - top;
      double v = 0.85 + 0.2 * std::max(0.0, 1 - depth / 24) + 0.1 * (Noise(px, py, 16, 64, 111) - 0.5);
      if (depth < 1.5) v = 1.2;  // a faint rim, far from the terrain's lit line
      PutPixel(cv, c.x + x, c.y + y, Clamp(Shade(L.ridge, v)));
    }
  }
}

int StageOfPath(const std::string& path) {
  const size_t at = path.find("stage0");
  if (at == std::string::npos || at + 6 >= path.size()) return 1;
  const int s = path[at + 6] - '0';
  return s >= 1 && s <= 8 ? s : 1;  // the mine's look for anything else
}

}  // namespace

void PaintChipSheet(const ImageAsset& asset, Canvas& cv) {
  const std::string path = asset.path ? asset.path : "";
  const size_t slash = path.find_last_of('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const StageLook& look = LOOKS[StageOfPath(path) - 1];
  const int cols = std::max(1, asset.columns), rows = std::max(1, asset.rows);
  const int w = cv.width / cols, h = cv.height / rows;
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < cols; ++k) {
      const Chip c{k * w, r * h, w, h};
      const int chip = r * cols + k;
      if (name.rfind("mapb2", 0) == 0) PaintNearChip(cv, c, look, chip);
      else if (name.rfind("mapb", 0) == 0) PaintFarChip(cv, c, look, chip);
      else if (name.rfind("haikei", 0) == 0) PaintBackChip(cv, c, look, chip);
      else PaintTerrainChip(cv, c, look, chip);
    }
}
